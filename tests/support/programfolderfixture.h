#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A fresh, empty program folder in a temporary directory, installed as the program's folder for
// the fixture's lifetime. `resource` copies a file the build placed in the real program folder.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const;
    // Copies a file or folder from the built program folder (TESSARO_RESOURCES) into this one.
    bool copyResource(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

}  // namespace testing_support
