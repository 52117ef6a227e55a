#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace einvoice {

// The electronic invoice's XML schema, loaded once from the files shipped with the program and used
// to check every file before it is written.
class SchemaValidator {
public:
    // The schema file; the schemas it imports lie beside it. A schema that cannot be read leaves the
    // validator unusable: loadError() says why and validate() refuses every document.
    explicit SchemaValidator(const QString& schemaPath);
    ~SchemaValidator();
    SchemaValidator(const SchemaValidator&) = delete;
    SchemaValidator& operator=(const SchemaValidator&) = delete;

    bool isLoaded() const;
    QString loadError() const;
    // What the schema finds wrong with the document, one line each ("riga 12: ..."); empty when it
    // is valid.
    QStringList validate(const QByteArray& xml) const;

private:
    struct Schema;
    std::unique_ptr<Schema> m_schema;
    QString m_loadError;
};

// The schema shipped with the program, in its folder.
QString shippedSchemaPath();

}  // namespace einvoice
