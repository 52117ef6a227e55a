#pragma once

#include "skin/recordscreen.h"

#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace einvoice {
class SchemaValidator;
}

namespace purchases {

struct ImportReport;

// The register of received electronic invoices, one document at a time on the record screen:
// browse, search by supplier, number and period, mark paid, delete after a question; the lines
// are read again from the file kept, beside the VAT summary and the instalments. "Importa..."
// (New does the same) reads one file, several files or a folder; "Visualizza" prints the document.
class frmFattureRicevute : public skin::RecordScreen {
    Q_OBJECT
public:
    explicit frmFattureRicevute(QWidget* parent = nullptr);
    ~frmFattureRicevute() override;

    // Imports the files and folders, tells the user what was done and shows the register again,
    // standing on the last document imported.
    ImportReport importPaths(const QStringList& paths);
    // Shows only the documents of the filter (all when it is empty).
    void applyFilter(const QString& supplier, const QString& number, const QDate& from, const QDate& to);
    // Marks the current document paid on the date, or not paid.
    void markPaid(bool paid, const QDate& on = {});
    qlonglong currentId() const;
    // Saves the attachments of the current document, asking where for each; returns the paths written.
    QStringList saveAttachments();
    // "Visualizza": the current document on paper, in the print preview (from which it is printed
    // or saved as PDF); false when there was nothing to show (the user has been told).
    bool visualizza();

protected:
    void load() override;
    bool requiredFieldsFilled() const override { return true; }
    QString requiredFieldsMessage() const override { return {}; }
    bool worthKeeping() const override { return false; }
    void startNewRecord(diagnostics::Trap& trap) override;
    void startFirstRecord() override;
    void openSearch() override;
    void deleteRecord(data::Database& database) override;
    // The toolbar's Print does what "Visualizza" does.
    bool printable() const override { return currentId() != 0; }
    void printRecord(diagnostics::Trap&) override { visualizza(); }
    QString positionText(int position, int count) const override;
    void recordShown() override;

private:
    void chooseAndImport();
    void choosePaid();
    void reopen(qlonglong standOn);
    const einvoice::SchemaValidator& schema();

    QLabel* m_lblFornitore;
    QLabel* m_lblDocumento;
    QLabel* m_lblImporti;
    QLabel* m_lblPagamento;
    QLabel* m_lblFirma;
    QTableWidget* m_grdRighe;
    QTableWidget* m_grdRiepilogo;
    QPushButton* m_cmdImporta;
    QPushButton* m_cmdPagata;
    QPushButton* m_cmdAllegati;
    QPushButton* m_cmdVisualizza;
    QString m_where;
    QVariantList m_parameters;
    std::unique_ptr<einvoice::SchemaValidator> m_schema;
};

}  // namespace purchases
