#pragma once

#include "documents/documenteditor.h"
#include "documentsfixture.h"
#include "reports/recordingoutput.h"
#include "support/scriptedpicklist.h"
#include "ui/screens.h"

#include <QMdiArea>

class QAbstractButton;
class QLineEdit;

namespace ui {
class DataGrid;
}

namespace documents_test {

// The invoice editor inside a main window's document area, with a scripted pick-list, an output
// that records every report, and the shipped invoice template.
class EditorFixture : public DocumentsFixture {
protected:
    EditorFixture();
    ~EditorFixture() override;

    // Opens the invoice editor (or brings the open one forward).
    documents::DocumentEditor* open();
    // The editors of the delivery note, the quote and the credit note beside the invoice's, with
    // their templates.
    void addOtherEditors();
    // Ten invoices 05-00001 .. 05-00010 of one customer; the first has two lines.
    void addTenInvoices();

    template <class T>
    T* widget(const QString& name) const {
        T* found = m_editor ? m_editor->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* field(const QString& name) const;
    QString text(const QString& name) const;
    ui::DataGrid* grid() const;
    void click(int button);
    // Types into a field as the user would, then leaves it.
    void type(const QString& name, const QString& typed);
    // A cell of the grid's row changed as the user would.
    void editCell(int row, int column, const QVariant& value);

    QVariant rossi;
    QMdiArea area;
    ui::Screens screens{&area};
    testing_support::ScriptedPickList picks;
    reports_test::RecordingOutput output;
    QPointer<documents::DocumentEditor> m_editor;
};

}  // namespace documents_test
