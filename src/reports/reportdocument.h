#pragma once

#include "reports/fontstyle.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace reports {

// A laid-out report: pages of simple drawing items in mm from the paper's top-left corner, drawn
// in order. The painter turns them into device units; tests read them directly.

struct TextItem {
    QRectF rect;  // one line of text, aligned horizontally inside, centred vertically
    QString text;
    FontStyle font;
    HAlign align = HAlign::Left;
    Rgb color = 0x000000;
    double rotation = 0;
};

struct LineItem {
    QPointF from;
    QPointF to;
    double width = 0.25;
    Rgb color = 0x000000;
};

struct BoxItem {
    QRectF rect;
    std::optional<Rgb> fill;
    double border = 0;  // 0: no border
    Rgb borderColor = 0x000000;
};

using PageItem = std::variant<BoxItem, LineItem, TextItem>;

struct ReportPage {
    std::vector<PageItem> items;
};

// The pages of a long report, laid out one at a time as they are asked for, so that neither the
// preview nor the printer waits for, or holds, every page at once.
class PageSource {
public:
    virtual ~PageSource() = default;
    // Counts every page first when they are not counted yet.
    virtual size_t pageCount() const = 0;
    virtual ReportPage page(size_t index) const = 0;
    // The page count when it is known without counting further.
    virtual std::optional<size_t> knownPageCount() const { return pageCount(); }
    // Counts pages over at most `records` more records; true once every page is counted.
    virtual bool countPages(size_t records) const { return knownPageCount().has_value(); }
    // Every page in order, laid out as it is handed on.
    virtual void forEachPage(const std::function<void(ReportPage&&)>& sink) const {
        const size_t count = pageCount();
        for (size_t i = 0; i < count; ++i) sink(page(i));
    }
};

struct ReportDocument {
    QString title;
    QSizeF pageSize{210, 297};
    std::vector<ReportPage> pages;           // the pages, when laid out at once
    std::shared_ptr<PageSource> pageSource;  // otherwise where they come from
    // The records as a table for a spreadsheet, when the report was read from the archive.
    std::function<QList<QStringList>()> table;

    size_t pageCount() const { return pageSource ? pageSource->pageCount() : pages.size(); }
    ReportPage page(size_t index) const {
        if (pageSource) return pageSource->page(index);
        return index < pages.size() ? pages[index] : ReportPage{};
    }
    std::optional<size_t> knownPageCount() const {
        return pageSource ? pageSource->knownPageCount() : std::optional<size_t>(pages.size());
    }
    bool countPages(size_t records) const { return pageSource ? pageSource->countPages(records) : true; }
    void forEachPage(const std::function<void(ReportPage&&)>& sink) const {
        if (pageSource) {
            pageSource->forEachPage(sink);
            return;
        }
        for (const ReportPage& p : pages) sink(ReportPage(p));
    }
};

}  // namespace reports
