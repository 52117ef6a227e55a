/*
 * Reads the text form of a report template into a ReportTemplate and then checks it as a whole.
 * parse splits the text into lines, skips blank lines and lines starting with '#', cuts each
 * remaining line into words with splitWords and passes them to Reader::line, which acts on the
 * first word. Sources and bands are appended in file order, so "from", "join", "order" and "group"
 * lines go to the last source, and "text", "line" and "box" lines go to the last band. Helpers
 * throw LineError with a bare message, and parse turns it into a ReportError that names the
 * template. load reads a file and passes its UTF-8 text to parse.
 */
#include "reports/templateparser.h"

#include "reports/reporterror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace reports {

namespace {

// These are the only format names a "{field:format}" piece accepts. parseContent lowercases the
// name before the lookup, so "{Fattura.Data:Date}" is accepted.
const QStringList kFormats = {QStringLiteral("money"), QStringLiteral("price"), QStringLiteral("int"),
                              QStringLiteral("qty"),   QStringLiteral("date"),  QStringLiteral("yesno")};

// Carries only the message; parse adds the template name, and the line number where it has one,
// when it turns this into a ReportError.
class LineError {
public:
    explicit LineError(QString what) : m_what(std::move(what)) {}
    const QString& what() const { return m_what; }

private:
    QString m_what;
};

// Splits a trimmed line at whitespace. A word that opens with a double quote runs to the next lone
// quote, "" inside it stands for one quote, and the outer quotes are dropped: "Totale ""netto"""
// gives the word Totale "netto". An unquoted word keeps any spaces between '[' and ']', so [Righe
// fattura].Qta stays one word.
QStringList splitWords(const QString& line) {
    QStringList words;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && line.at(i).isSpace()) ++i;
        if (i >= n) break;
        QString word;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n) throw LineError(QStringLiteral("testo senza virgolette di chiusura"));
                if (line.at(i) == QLatin1Char('"')) {
                    // A doubled quote is one quote character in the text, not the end of the word.
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += line.at(i++);
            }
        } else {
            // Only the last bracket seen counts, so brackets are not nested: after "[a[b]" the
            // word is already out of the bracket.
            bool bracket = false;
            while (i < n && (bracket || !line.at(i).isSpace())) {
                if (line.at(i) == QLatin1Char('[')) bracket = true;
                if (line.at(i) == QLatin1Char(']')) bracket = false;
                word += line.at(i++);
            }
            // The line ended before the ']' that closes the table name.
            if (bracket)
                throw LineError(QStringLiteral("nome di tabella senza parentesi quadra di chiusura"));
        }
        words << word;
    }
    return words;
}

// Removes one enclosing pair of square brackets and the spaces just inside them. A name that lacks
// either bracket comes back unchanged.
QString unbracket(const QString& name) {
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2).trimmed();
    return name;
}

// Splits at the last dot, so a bracketed table name may itself contain dots: "[a.b].c" gives table
// a.b and column c. A word with no dot, or with a dot at its start or end, is an error.
FieldRef fieldFrom(const QString& word) {
    const int dot = word.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == word.size() - 1)
        throw LineError(QStringLiteral("campo non valido \"%1\"").arg(word));
    return FieldRef{unbracket(word.left(dot).trimmed()), word.mid(dot + 1).trimmed()};
}

double number(const QString& word) {
    bool ok = false;
    const double v = word.toDouble(&ok);
    if (!ok) throw LineError(QStringLiteral("numero non valido \"%1\"").arg(word));
    return v;
}

// Accepts only '#' followed by six characters that all parse as hexadecimal. The conversion runs
// first, but its value is returned only after the whole form has been checked.
Rgb colour(const QString& word) {
    bool ok = false;
    const uint v = word.mid(1).toUInt(&ok, 16);
    if (!word.startsWith(QLatin1Char('#')) || word.size() != 7 || !ok)
        throw LineError(QStringLiteral("colore non valido \"%1\" (si scrive #RRGGBB)").arg(word));
    return v;
}

// Turns an element's content into pieces. Plain text becomes Literal pieces and each {...} becomes
// one typed piece. flush emits the pending literal before every brace and at the end, so "N.
// {Fattura.Numero} del {Fattura.Data:date}" gives Literal, Field, Literal, and Field with format
// "date".
Content parseContent(const QString& text) {
    Content content;
    QString literal;
    int i = 0;
    const auto flush = [&] {
        if (!literal.isEmpty()) content.push_back(ContentPiece{ContentPiece::Kind::Literal, literal, {}, {}});
        literal.clear();
    };
    while (i < text.size()) {
        // A backslash and n in a text break the line there.
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('n')) {
            literal += QLatin1Char('\n');
            i += 2;
            continue;
        }
        if (text.at(i) != QLatin1Char('{')) {
            literal += text.at(i++);
            continue;
        }
        // Braces do not nest: the first '}' after a '{' closes the piece.
        const int close = text.indexOf(QLatin1Char('}'), i);
        if (close < 0)
            throw LineError(QStringLiteral("manca la parentesi graffa di chiusura in \"%1\"").arg(text));
        flush();
        QString inside = text.mid(i + 1, close - i - 1).trimmed();
        i = close + 1;

        ContentPiece piece;
        // The last colon splits off the format, and the format must be in kFormats. Any colon
        // therefore ends the name, even in a formula piece.
        const int colon = inside.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            piece.format = inside.mid(colon + 1).trimmed().toLower();
            inside = inside.left(colon).trimmed();
            if (!kFormats.contains(piece.format))
                throw LineError(QStringLiteral("formato sconosciuto \"%1\"").arg(piece.format));
        }
        const QString lower = inside.toLower();
        // The order of these tests decides the kind. A leading '@' means a formula; then come
        // sum(...), a bare count, a count with text, page, pages and printdate. Anything else must
        // be a table.field.
        if (inside.startsWith(QLatin1Char('@'))) {
            piece.kind = ContentPiece::Kind::Formula;
            piece.text = inside.mid(1).trimmed();
        } else if (lower.startsWith(QLatin1String("sum(")) && lower.endsWith(QLatin1Char(')'))) {
            piece.kind = ContentPiece::Kind::Sum;
            // "sum(" is four characters and ")" is one, so mid(4, size - 5) keeps only what lies
            // between the parentheses.
            piece.field = fieldFrom(inside.mid(4, inside.size() - 5).trimmed());
        } else if (lower == QLatin1String("count")) {
            piece.kind = ContentPiece::Kind::Count;
        } else if (lower.startsWith(QLatin1String("count ")) && inside.count(QLatin1Char('|')) == 1) {
            piece.kind = ContentPiece::Kind::Count;
            piece.text = inside.mid(6).trimmed();
        } else if (lower == QLatin1String("page")) {
            piece.kind = ContentPiece::Kind::PageNumber;
        } else if (lower == QLatin1String("pages")) {
            piece.kind = ContentPiece::Kind::PageCount;
        } else if (lower == QLatin1String("printdate")) {
            piece.kind = ContentPiece::Kind::PrintDate;
        } else {
            piece.kind = ContentPiece::Kind::Field;
            piece.field = fieldFrom(inside);
        }
        content.push_back(piece);
    }
    flush();
    return content;
}

// Band kind names match in any case; the table is built once, on first use.
TemplateBand::Kind bandKind(const QString& word) {
    static const QHash<QString, TemplateBand::Kind> kinds = {
        {QStringLiteral("background"), TemplateBand::Kind::Background},
        {QStringLiteral("reportheader"), TemplateBand::Kind::ReportHeader},
        {QStringLiteral("pageheader"), TemplateBand::Kind::PageHeader},
        {QStringLiteral("groupheader"), TemplateBand::Kind::GroupHeader},
        {QStringLiteral("groupcontinued"), TemplateBand::Kind::GroupContinued},
        {QStringLiteral("details"), TemplateBand::Kind::Details},
        {QStringLiteral("groupfooter"), TemplateBand::Kind::GroupFooter},
        {QStringLiteral("reportfooter"), TemplateBand::Kind::ReportFooter},
        {QStringLiteral("pagefooter"), TemplateBand::Kind::PageFooter},
    };
    const auto it = kinds.constFind(word.toLower());
    if (it == kinds.constEnd()) throw LineError(QStringLiteral("tipo di banda sconosciuto \"%1\"").arg(word));
    return *it;
}

// Holds the template being built, which parse reads once every line has been passed in. line runs
// once for each non-comment line, in file order. Each keyword either sets a value of the whole
// template or appends to the last source or the last band.
class Reader {
public:
    void line(const QStringList& w) {
        const QString keyword = w.first().toLower();
        if (keyword == QLatin1String("report")) {
            need(w, 2);
            m_template.title = w[1];
        } else if (keyword == QLatin1String("page")) {
            pageLine(w);
        } else if (keyword == QLatin1String("margins")) {
            need(w, 5);
            m_template.margins = QMarginsF(number(w[1]), number(w[2]), number(w[3]), number(w[4]));
        } else if (keyword == QLatin1String("font")) {
            need(w, 3);
            m_template.font.family = w[1];
            m_template.font.size = number(w[2]);
        } else if (keyword == QLatin1String("formula")) {
            need(w, 2);
            // One "formula" line may declare several names, and each further line adds to the
            // list.
            for (int i = 1; i < w.size(); ++i) m_template.formulas << w[i];
        } else if (keyword == QLatin1String("data")) {
            // "data" starts a new source. The rest of the line, joined with single spaces, is the
            // label that check names in its messages.
            m_template.sources.push_back(DataSource{});
            m_template.sources.back().label = w.size() > 1 ? w.mid(1).join(QLatin1Char(' ')) : QString();
        } else if (keyword == QLatin1String("from")) {
            source().from = tableRef(w, 1);
        } else if (keyword == QLatin1String("join")) {
            joinLine(w);
        } else if (keyword == QLatin1String("order")) {
            // A second "order" line replaces the source's order; it does not extend it.
            source().order = sortKeys(w, 1, w.size());
        } else if (keyword == QLatin1String("group")) {
            groupLine(w);
        } else if (keyword == QLatin1String("band")) {
            bandLine(w);
        } else if (keyword == QLatin1String("text") || keyword == QLatin1String("line") ||
                   keyword == QLatin1String("box")) {
            // An element belongs to the band declared most recently before it.
            if (m_template.bands.empty())
                throw LineError(QStringLiteral("un elemento deve stare dentro una banda"));
            m_template.bands.back().elements.push_back(element(w));
        } else {
            throw LineError(QStringLiteral("istruzione sconosciuta \"%1\"").arg(w.first()));
        }
    }

    ReportTemplate m_template;

private:
    // count includes the keyword itself, so need(w, 5) for "margins" asks for four numbers after
    // it.
    static void need(const QStringList& w, int count) {
        if (w.size() < count) throw LineError(QStringLiteral("\"%1\" è incompleta").arg(w.first()));
    }

    // A "from", "join", "order" or "group" line seen before any "data" line creates a first,
    // unlabelled source, so a template with one source needs no "data" line.
    DataSource& source() {
        if (m_template.sources.empty()) m_template.sources.push_back(DataSource{});
        return m_template.sources.back();
    }

    // Only A4 and A5 are known. A third word of "landscape" swaps width and height, "portrait" or
    // no third word keeps them, and any other third word is an error. Words after the third are
    // ignored.
    void pageLine(const QStringList& w) {
        need(w, 2);
        QSizeF size;
        if (w[1].compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            size = QSizeF(210, 297);
        else if (w[1].compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
            size = QSizeF(148, 210);
        else
            throw LineError(QStringLiteral("formato di pagina sconosciuto \"%1\"").arg(w[1]));
        if (w.size() > 2 && w[2].compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
            size.transpose();
        else if (w.size() > 2 && w[2].compare(QLatin1String("portrait"), Qt::CaseInsensitive) != 0)
            throw LineError(QStringLiteral("orientamento sconosciuto \"%1\"").arg(w[2]));
        m_template.pageSize = size;
    }

    // The alias defaults to the table name, and "Fattura as F" sets it to F. When no word follows
    // "as", the alias stays the name.
    static TableRef tableRef(const QStringList& w, int at) {
        if (w.size() <= at) throw LineError(QStringLiteral("manca il nome della tabella"));
        TableRef ref{unbracket(w[at]), unbracket(w[at])};
        if (w.size() > at + 2 && w[at + 1].compare(QLatin1String("as"), Qt::CaseInsensitive) == 0)
            ref.alias = unbracket(w[at + 2]);
        return ref;
    }

    // The form is "join inner|left <table> [as <alias>] on A.x = B.y [and C.z = D.w ...]".
    // Conditions are read four words at a time, starting after "on".
    void joinLine(const QStringList& w) {
        need(w, 3);
        TableJoin join;
        const QString kind = w[1].toLower();
        if (kind != QLatin1String("inner") && kind != QLatin1String("left"))
            throw LineError(QStringLiteral("join vuole inner o left"));
        join.inner = kind == QLatin1String("inner");
        join.table = tableRef(w, 2);
        // "on" is matched exactly and anywhere in the line, so it must be written in lower case.
        int i = w.indexOf(QStringLiteral("on"));
        if (i < 0) throw LineError(QStringLiteral("join senza \"on\""));
        for (++i;; i += 4) {
            if (i + 2 >= w.size() || w[i + 1] != QLatin1String("="))
                throw LineError(QStringLiteral("join vuole condizioni della forma A.x = B.y"));
            join.on.emplace_back(fieldFrom(w[i]), fieldFrom(w[i + 2]));
            // Stops when the last word of the line closes a condition; otherwise the next word
            // must be "and".
            if (i + 3 >= w.size()) break;
            if (w[i + 3].compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
                throw LineError(QStringLiteral("le condizioni di join si uniscono con and"));
        }
        source().joins.push_back(join);
    }

    // Reads keys from w[from] up to, not including, w[to]. A trailing comma is dropped, so "A.x,
    // B.y desc" and "A.x B.y desc" give the same keys. "desc" marks the key before it; a leading
    // "desc" is read as a field and fails in fieldFrom.
    static std::vector<SortKey> sortKeys(const QStringList& w, int from, int to) {
        std::vector<SortKey> keys;
        for (int i = from; i < to; ++i) {
            QString word = w[i];
            if (word.endsWith(QLatin1Char(','))) word.chop(1);
            if (word.isEmpty()) continue;
            if (word.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 && !keys.empty()) {
                keys.back().descending = true;
                continue;
            }
            keys.push_back(SortKey{fieldFrom(word), false});
        }
        return keys;
    }

    // "group A.x by B.y, A.x desc": the field whose change starts a new group, then, after "by",
    // the keys that sort the groups.
    void groupLine(const QStringList& w) {
        need(w, 2);
        GroupKey key{fieldFrom(w[1]), {}};
        if (w.size() > 2) {
            if (w[2].compare(QLatin1String("by"), Qt::CaseInsensitive) != 0)
                throw LineError(QStringLiteral("group vuole \"by\" prima dell'ordine dei gruppi"));
            key.sort = sortKeys(w, 3, w.size());
        }
        source().groups.push_back(key);
    }

    // A group band may give its level as a number right after its kind, and the level defaults to
    // 1. Then options follow. An option that needs a value but comes last on the line falls to the
    // unknown-option error.
    void bandLine(const QStringList& w) {
        need(w, 2);
        TemplateBand band;
        band.kind = bandKind(w[1]);
        int i = 2;
        if ((band.kind == TemplateBand::Kind::GroupHeader ||
             band.kind == TemplateBand::Kind::GroupContinued ||
             band.kind == TemplateBand::Kind::GroupFooter) &&
            i < w.size()) {
            // A word that is not a number is left to be read as an option.
            bool isLevel = false;
            const int level = w[i].toInt(&isLevel);
            if (isLevel) {
                if (level < 1) throw LineError(QStringLiteral("il livello di un gruppo parte da 1"));
                band.level = level;
                ++i;
            }
        }
        for (; i < w.size(); ++i) {
            const QString option = w[i].toLower();
            if (option == QLatin1String("height") && i + 1 < w.size())
                band.height = number(w[++i]);
            else if (option == QLatin1String("hide-if-blank") && i + 1 < w.size())
                band.hideIfBlank = parseContent(w[++i]);
            else if (option == QLatin1String("at-bottom"))
                band.atBottom = true;
            else if (option == QLatin1String("repeat") && i + 1 < w.size()) {
                band.repeatWhile = parseContent(w[++i]);
                // Only a numbered formula runs out; anything else would repeat for ever.
                if (std::none_of(band.repeatWhile.begin(), band.repeatWhile.end(), [](const ContentPiece& p) {
                        return p.kind == ContentPiece::Kind::Formula && p.text.contains(QLatin1Char('#'));
                    }))
                    throw LineError(QStringLiteral("\"repeat\" vuole una formula numerata con \"#\""));
            } else
                throw LineError(QStringLiteral("opzione di banda sconosciuta \"%1\"").arg(w[i]));
        }
        m_template.bands.push_back(band);
    }

    // The form is "<kind> a b c d", then for a text its content word, then options. For a line,
    // (a, b) and (c, d) are its end points; for a text or a box they are left, top, width and
    // height.
    TemplateElement element(const QStringList& w) {
        TemplateElement e;
        const QString keyword = w.first().toLower();
        e.kind = keyword == QLatin1String("text")   ? TemplateElement::Kind::Text
                 : keyword == QLatin1String("line") ? TemplateElement::Kind::Line
                                                    : TemplateElement::Kind::Box;
        need(w, e.kind == TemplateElement::Kind::Text ? 6 : 5);
        const double a = number(w[1]), b = number(w[2]), c = number(w[3]), d = number(w[4]);
        e.rect =
            e.kind == TemplateElement::Kind::Line ? QRectF(QPointF(a, b), QPointF(c, d)) : QRectF(a, b, c, d);
        // The element copies the template font as read so far, so a later "font" line does not
        // reach it.
        e.font = m_template.font;
        int i = 5;
        if (e.kind == TemplateElement::Kind::Text) e.content = parseContent(w[i++]);
        // Boxes start with a border of 0.25 mm; texts and lines start with none.
        if (e.kind == TemplateElement::Kind::Box) e.border = 0.25;
        for (; i < w.size(); ++i) {
            const QString option = w[i].toLower();
            // Takes the next word as the option's value and moves i past it, or fails when the
            // option is the last word.
            const auto value = [&]() -> const QString& {
                if (i + 1 >= w.size())
                    throw LineError(QStringLiteral("l'opzione \"%1\" vuole un valore").arg(option));
                return w[++i];
            };
            // An option not allowed for this kind of element, such as "bold" on a box or "width"
            // on a text, falls through to the unknown-option error.
            const bool text = e.kind == TemplateElement::Kind::Text;
            if (option == QLatin1String("color"))
                e.color = colour(value());
            else if (option == QLatin1String("fill") && e.kind != TemplateElement::Kind::Line)
                e.fill = colour(value());
            else if (option == QLatin1String("border") && e.kind != TemplateElement::Kind::Line)
                e.border = number(value());
            else if (option == QLatin1String("width") && e.kind == TemplateElement::Kind::Line)
                e.lineWidth = number(value());
            else if (option == QLatin1String("stretch"))
                e.stretch = true;
            else if (text && option == QLatin1String("bold"))
                e.font.bold = true;
            else if (text && option == QLatin1String("italic"))
                e.font.italic = true;
            else if (text && option == QLatin1String("size"))
                e.font.size = number(value());
            else if (text && option == QLatin1String("family"))
                e.font.family = value();
            else if (text && option == QLatin1String("pad"))
                e.padding = number(value());
            else if (text && option == QLatin1String("rotate"))
                e.rotation = number(value());
            else if (text && option == QLatin1String("wrap"))
                e.wrap = true;
            else if (text && option == QLatin1String("hide-if-blank"))
                e.hideIfBlank = true;
            else if (text && option == QLatin1String("align"))
                e.align = horizontal(value());
            else if (text && option == QLatin1String("valign"))
                e.valign = vertical(value());
            else
                throw LineError(QStringLiteral("opzione sconosciuta \"%1\"").arg(w[i]));
        }
        return e;
    }

    static HAlign horizontal(const QString& word) {
        const QString v = word.toLower();
        if (v == QLatin1String("left")) return HAlign::Left;
        if (v == QLatin1String("center")) return HAlign::Center;
        if (v == QLatin1String("right")) return HAlign::Right;
        throw LineError(QStringLiteral("allineamento sconosciuto \"%1\"").arg(word));
    }

    static VAlign vertical(const QString& word) {
        const QString v = word.toLower();
        if (v == QLatin1String("top")) return VAlign::Top;
        if (v == QLatin1String("middle")) return VAlign::Middle;
        if (v == QLatin1String("bottom")) return VAlign::Bottom;
        throw LineError(QStringLiteral("allineamento verticale sconosciuto \"%1\"").arg(word));
    }
};

// Every field a template prints must belong to each of its sources, and every formula it prints
// must be declared: a misspelt name shows when the template is read, not as a blank on paper.
void check(const ReportTemplate& t) {
    // No "data", "from", "join", "order" or "group" line was read.
    if (t.sources.empty())
        throw LineError(QStringLiteral("il modello non dice da quale tabella leggere (\"from\")"));
    // The printed fields are gathered once and checked against each source in turn, since the
    // request may pick any of them. Undeclared formulas fail here, while the fields are being
    // gathered.
    std::vector<FieldRef> fields;
    const auto collect = [&](const Content& content) {
        for (const ContentPiece& piece : content) {
            if (piece.kind == ContentPiece::Kind::Field || piece.kind == ContentPiece::Kind::Sum)
                fields.push_back(piece.field);
            if (piece.kind == ContentPiece::Kind::Formula && !declaresFormula(t.formulas, piece.text))
                throw LineError(
                    QStringLiteral("la formula {@%1} non è dichiarata con \"formula\"").arg(piece.text));
        }
    };
    for (const TemplateBand& band : t.bands) {
        collect(band.hideIfBlank);
        collect(band.repeatWhile);
        for (const TemplateElement& e : band.elements) collect(e.content);
    }
    for (const DataSource& source : t.sources) {
        if (source.from.name.isEmpty())
            throw LineError(
                QStringLiteral("i dati \"%1\" non dicono da quale tabella leggere").arg(source.label));
        // Each source must also know the tables named by its own join conditions, order keys and
        // group keys.
        std::vector<FieldRef> own = fields;
        for (const TableJoin& join : source.joins)
            for (const auto& [left, right] : join.on) own.insert(own.end(), {left, right});
        for (const SortKey& key : source.order) own.push_back(key.field);
        for (const GroupKey& group : source.groups) {
            own.push_back(group.field);
            for (const SortKey& key : group.sort) own.push_back(key.field);
        }
        for (const FieldRef& field : own)
            if (!source.table(field.table))
                throw LineError(
                    QStringLiteral("il campo {%1} nomina una tabella che i dati \"%2\" non leggono")
                        .arg(field.text(), source.label.isEmpty() ? source.from.name : source.label));
        // A group band at level n needs at least n "group" lines in every source: with two groups,
        // "band groupfooter 3" fails.
        for (const TemplateBand& band : t.bands)
            if ((band.kind == TemplateBand::Kind::GroupHeader ||
                 band.kind == TemplateBand::Kind::GroupContinued ||
                 band.kind == TemplateBand::Kind::GroupFooter) &&
                band.level > int(source.groups.size()))
                throw LineError(QStringLiteral("la banda di gruppo %1 non ha un \"group\" corrispondente")
                                    .arg(band.level));
    }
}

}  // namespace

// A name matches a declared one in any case. A declared name with '#' also matches any name that
// has its text before and after the first '#' with only digits between: "Importo_IVA_#" matches
// "importo_iva_12" but not "Importo_IVA_" or "Importo_IVA_x".
bool declaresFormula(const QStringList& declared, const QString& name) {
    for (const QString& d : declared) {
        if (d.compare(name, Qt::CaseInsensitive) == 0) return true;
        const qsizetype hash = d.indexOf(QLatin1Char('#'));
        if (hash < 0) continue;
        const QString head = d.left(hash);
        const QString tail = d.mid(hash + 1);
        // The size test demands at least one character where the '#' stands.
        if (name.size() <= head.size() + tail.size() || !name.startsWith(head, Qt::CaseInsensitive) ||
            !name.endsWith(tail, Qt::CaseInsensitive))
            continue;
        const QString number = name.mid(head.size(), name.size() - head.size() - tail.size());
        // QChar::isDigit accepts every Unicode decimal digit, not only 0 to 9.
        if (std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); })) return true;
    }
    return false;
}

// name is used only in error messages.
ReportTemplate TemplateParser::parse(const QString& text, const QString& name) {
    Reader reader;
    // Each line is trimmed before use, which also removes a trailing '\r'.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        // A '#' at the start of a line marks a comment, but inside a line it is ordinary text.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        try {
            reader.line(splitWords(line));
        } catch (const LineError& e) {
            // n counts from zero and messages count from one. Blank and comment lines are counted
            // too, so the number matches the file.
            throw ReportError(ReportError::BadTemplate,
                              QStringLiteral("Errore nel modello di stampa %1, riga %2: %3.")
                                  .arg(name)
                                  .arg(n + 1)
                                  .arg(e.what()));
        }
    }
    try {
        // The template is checked only after every line has been read, so a formula may be
        // declared after the band that prints it.
        check(reader.m_template);
    } catch (const LineError& e) {
        throw ReportError(ReportError::BadTemplate,
                          QStringLiteral("Errore nel modello di stampa %1: %2.").arg(name, e.what()));
    }
    return reader.m_template;
}

ReportTemplate TemplateParser::load(const QString& path) {
    QFile file(path);
    // Text mode converts line endings on read. Error messages give the file name without its
    // folder.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ReportError(ReportError::MissingTemplate,
                          QStringLiteral("Impossibile aprire il modello di stampa %1.").arg(path));
    return parse(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName());
}

}  // namespace reports
