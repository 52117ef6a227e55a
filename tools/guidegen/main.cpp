// Turns the user guide, written in Markdown, into the A4 PDF the program opens from its Help menu.
// Usage: guidegen <guida.md> <guida.pdf>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cstdio>

namespace {

const QColor kAccent(0x1B, 0x6E, 0xBB);
const QColor kInk(0x00, 0x00, 0x40);

// Headings in the program's blues, with air above them; body text at a comfortable size.
void styleBlocks(QTextDocument& doc) {
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextBlockFormat bf = block.blockFormat();
        QTextCharFormat cf;
        if (level > 0) {
            const qreal sizes[] = {22, 15, 12.5, 11};
            cf.setFontPointSize(sizes[qBound(1, level, 4) - 1]);
            cf.setForeground(level == 1 ? kAccent : kInk);
            cf.setFontWeight(QFont::Bold);
            bf.setTopMargin(block.position() == 0 ? 0 : (level == 1 ? 26 : 14));
            bf.setBottomMargin(6);
        } else {
            bf.setBottomMargin(5);
            bf.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
        }
        cursor.setBlockFormat(bf);
        cursor.mergeCharFormat(cf);
    }
}

void styleTables(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat f = table->format();
            f.setBorder(2);
            f.setBorderBrush(QColor(0xA8, 0xB8, 0xCA));
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBorderCollapse(true);
            f.setCellPadding(4);
            f.setCellSpacing(0);
            f.setHeaderRowCount(1);
            f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            table->setFormat(f);
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(0, c);
                QTextCharFormat head = cell.format();
                head.setBackground(QColor(0xDC, 0xE8, 0xF5));
                cell.setFormat(head);
            }
        }
        styleTables(child);
    }
}

bool isHeading(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().headingLevel() > 0;
}

// Makes the block start a new page.
void breakBefore(const QTextBlock& block) {
    QTextCursor cursor(block);
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
}

// Makes the table start a new page with the paragraph that introduces it and its heading.
void breakBefore(QTextTable* table) {
    QTextCursor before = table->firstCursorPosition();
    if (!before.movePosition(QTextCursor::PreviousBlock) || before.currentTable()) {
        QTextTableFormat format = table->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
        return;
    }
    const QTextBlock introduction = before.block();
    breakBefore(!isHeading(introduction) && isHeading(introduction.previous()) ? introduction.previous()
                                                                               : introduction);
}

// Every paragraph whole on one page, and every heading on the page of what follows it: a paragraph
// a page break would cut, or a heading it would part, starts the next page instead, and so does a
// table shorter than a page whose cell a page break would cut or that it would part from its
// introduction, with that introduction. A page draws every line
// of a paragraph it shows part of, the clip only hiding them, so the lines of a cut paragraph would stand
// twice in the PDF's text.
void keepParagraphsWhole(QTextDocument& doc) {
    const qreal pageHeight = doc.pageSize().height();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const auto page = [&](qreal y) { return int(y / pageHeight); };
    doc.pageCount();  // lays the whole document out, which reading a block's place does not
    QTextBlock previous;
    for (QTextBlock block = doc.begin(); block.isValid(); previous = block, block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const bool afterHeading = isHeading(previous);
        QTextTable* table = QTextCursor(block).currentTable();
        const bool opensTable = table && previous.isValid() && !QTextCursor(previous).currentTable();
        const bool parted = (afterHeading || opensTable) &&
                            page(layout->blockBoundingRect(previous).top()) != page(box.top());
        const bool cut = box.height() < pageHeight && page(box.top()) != page(box.bottom() - 1);
        if (!parted && !cut) continue;
        if (afterHeading) {
            breakBefore(previous);
        } else if (table) {
            if (layout->frameBoundingRect(table).height() >= pageHeight) continue;
            breakBefore(table);
        } else {
            breakBefore(block);
        }
        doc.pageCount();
    }
}

// One page of the document. The lines are drawn only where they lie wholly inside the page: a line
// that touches the page's edge from outside belongs to the neighbouring page.
void drawPage(QTextDocument& doc, QPainter& painter, int index, const QSizeF& page) {
    const QRectF area(0, index * page.height(), page.width(), page.height());
    painter.save();
    painter.translate(0, -area.top());
    painter.setClipRect(area);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = area.adjusted(0, 1, 0, -1);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: guidegen <guida.md> <guida.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Tessaro - Guida utente"));
    pdf.setCreator(QStringLiteral("Tessaro"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(22, 20, 22, 16),
                                  QPageLayout::Millimeter));

    QTextDocument doc;
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10);
    // No ligatures: "fi" stays two letters, so that searching the PDF for "file" finds it.
    body.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(body);
    doc.documentLayout()->setPaintDevice(&pdf);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    styleBlocks(doc);
    styleTables(doc.rootFrame());

    const QRect paint = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const qreal footer = pdf.resolution() * 0.45;  // room for the page number
    const QSizeF page(paint.width(), paint.height() - footer);
    doc.setPageSize(page);
    doc.setDocumentMargin(0);
    keepParagraphsWhole(doc);

    QPainter painter(&pdf);
    QFont small = body;
    small.setPointSizeF(8);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) pdf.newPage();
        drawPage(doc, painter, i, page);
        painter.setPen(QPen(QColor(0xA8, 0xB8, 0xCA), 2));
        painter.drawLine(QPointF(0, paint.height() - footer * 0.7),
                         QPointF(page.width(), paint.height() - footer * 0.7));
        painter.setFont(small);
        painter.setPen(kInk);
        const QRectF line(0, paint.height() - footer * 0.6, page.width(), footer * 0.6);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaro - Guida utente"));
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pages));
    }
    return painter.end() ? 0 : 1;
}
