#pragma once

#include "reports/contentpiece.h"
#include "reports/fontstyle.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <optional>
#include <vector>

namespace reports {

// A template as TemplateParser reads it (see templateparser.h for the text form). Lengths in mm.

struct TemplateElement {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;      // relative to the band; a line runs from topLeft to bottomRight
    Content content;  // Text
    FontStyle font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    Rgb color = 0x000000;
    std::optional<Rgb> fill;
    double border = 0;         // width of a text's frame or a box's border; 0 for none
    double lineWidth = 0.25;   // Line
    double padding = 0;        // Text: inner margin left and right
    double rotation = 0;       // Text: degrees, clockwise, around the centre
    bool wrap = false;         // Text: break into lines and let the band grow
    bool hideIfBlank = false;  // Text: draw nothing (frame and fill included) when its values are blank
    bool stretch = false;      // Line, Box, framed Text: follow the band when it grows
};

struct TemplateBand {
    enum class Kind {
        Background,
        ReportHeader,
        PageHeader,
        GroupHeader,
        GroupContinued,  // at the top of a page that goes on with a group begun on an earlier one
        Details,
        GroupFooter,
        ReportFooter,
        PageFooter
    };
    Kind kind = Kind::Details;
    int level = 1;  // GroupHeader, GroupContinued, GroupFooter: 1 is the outermost
    double height = 0;
    Content hideIfBlank;    // left out when every value of this content is blank
    bool atBottom = false;  // ReportFooter: pushed down to end just above the page footer
    // Printed once for each number 1, 2, ... that gives a "#" in the band's formula names, as long
    // as this content is not blank for it (one line per VAT group, however many there are).
    Content repeatWhile;
    std::vector<TemplateElement> elements;
};

struct TableRef {
    QString name;   // as the database names it
    QString alias;  // how the template's fields name it; the name when none is given

    bool answersTo(const QString& designator) const {
        return designator.compare(alias, Qt::CaseInsensitive) == 0 ||
               designator.compare(name, Qt::CaseInsensitive) == 0;
    }
};

struct TableJoin {
    TableRef table;
    bool inner = false;
    std::vector<std::pair<FieldRef, FieldRef>> on;  // pairs of columns that must be equal
};

struct SortKey {
    FieldRef field;
    bool descending = false;
};

struct GroupKey {
    FieldRef field;             // a change of this value starts a new group
    std::vector<SortKey> sort;  // sorts the groups ahead of the field itself (by name, say)
};

// Where a template's records come from: one main table, tables joined to it, order and groups.
struct DataSource {
    QString label;
    TableRef from;
    std::vector<TableJoin> joins;
    std::vector<SortKey> order;
    std::vector<GroupKey> groups;

    const TableRef* table(const QString& designator) const {
        if (from.answersTo(designator)) return &from;
        for (const TableJoin& join : joins)
            if (join.table.answersTo(designator)) return &join.table;
        return nullptr;
    }
};

// Whether a formula name is among the declared ones; a declared "Importo_IVA_#" stands for
// Importo_IVA_1, Importo_IVA_2 and so on.
bool declaresFormula(const QStringList& declared, const QString& name);

struct ReportTemplate {
    QString title;
    QSizeF pageSize{210, 297};
    QMarginsF margins{12, 12, 12, 12};  // left, top, right, bottom
    FontStyle font;
    QStringList formulas;             // names the request's slots may set
    std::vector<DataSource> sources;  // the first whose tables the selection formula names is used
    std::vector<TemplateBand> bands;
};

}  // namespace reports
