#pragma once

#include "documents/documentsfixture.h"
#include "reports/recordingoutput.h"
#include "support/scriptedpicklist.h"
#include "ui/screens.h"

#include <QMdiArea>
#include <QPointer>

class QLineEdit;
class QTreeView;

namespace search {
class SearchScreen;
}

namespace search_test {

// The search screens inside a main window's document area, with the invoice editor, the registry
// editor and a stand-in quote editor registered by name, a scripted pick-list, the list templates
// and an output that records every report.
class SearchScreenFixture : public documents_test::DocumentsFixture {
protected:
    SearchScreenFixture();
    ~SearchScreenFixture() override;

    search::SearchScreen* open(const QString& name);
    QLineEdit* field(const QString& name) const;
    QTreeView* list() const;
    // The list's cells, row by row, joined by "|".
    QStringList rows() const;
    // Types (or pastes) into a field as the user would and leaves it.
    void type(const QString& name, const QString& text);
    void click(const QString& button);
    void doubleClick(int row);
    bool isShown(const QString& screen) const;

    void addDocument(const QString& table, const QVariant& number, const QString& date,
                     const QVariant& customer, const QVariant& paid = 0);

    QMdiArea area;
    ui::Screens screens{&area};
    testing_support::ScriptedPickList picks;
    reports_test::RecordingOutput output;
    QPointer<search::SearchScreen> screen;
};

}  // namespace search_test
