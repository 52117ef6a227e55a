/*
 * Translates a statement in the program's dialect into the engine's SQL in three passes.
 * tokenize() splits the text into tokens, turning quoted text into single-quoted constants and
 * #...# dates into ISO text. rewrite() gives names the catalogue's spelling, turns true/false into
 * -1/0, moves top N to a closing LIMIT and adds the program's collation to compared names.
 * analyse() reads the rewritten tokens to fill the Translation: whether it is a select, whether
 * its rows can be written back, and its where, order and from parts. Blanks and comments are kept
 * as Space tokens, so the joined text keeps the statement's layout.
 */
#include "data/dialect.h"

#include "data/catalogue.h"
#include "data/dberror.h"
#include "data/textfold.h"
#include "data/values.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <vector>

namespace data {

namespace {

// text is what joined() writes and name is what the catalogue and keyword tests compare, so for a
// bracketed name the two differ: [Order Date] has the name Order Date.
struct Token {
    enum Kind { Space, Word, Bracketed, Text, Number, Parameter, Symbol };
    Kind kind;
    QString text;  // as written in the output statement
    QString name;  // Word and Bracketed: the name without brackets
};

// Marked noreturn so that dateConstant and readQuoted can end with it and need no return value;
// the whole statement goes into the message.
[[noreturn]] void syntaxError(const QString& detail, const QString& sql) {
    throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                  QStringLiteral("Errore di sintassi nell'istruzione SQL: %1. (%2)").arg(detail, sql));
}

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// $ may continue a word but not start one, so a leading $ falls through to the symbol branch.
bool isWordPart(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'$';
}

// Every single quote is doubled: the text O'Neil becomes 'O''Neil', whichever quote it was written
// in.
QString quoteText(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

// #MM/DD/YYYY#, optionally with a time, or #YYYY-MM-DD#; ISO text for the engine.
QString dateConstant(const QString& written, const QString& sql) {
    const QString text = written.trimmed();
    for (const QString& format : {QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("M/d/yyyy H:mm"),
                                  QStringLiteral("yyyy-M-d H:mm:ss"), QStringLiteral("yyyy-M-d H:mm")}) {
        const QDateTime dateTime = QDateTime::fromString(text, format);
        if (dateTime.isValid()) return quoteText(values::isoDateTime(dateTime));
    }
    for (const QString& format : {QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-M-d")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid()) return quoteText(values::isoDate(date));
    }
    syntaxError(QStringLiteral("data non valida #%1#").arg(written), sql);
}

// Reads up to the closing character; a doubled closing character stands for itself.
QString readQuoted(const QString& sql, qsizetype& i, QChar close, bool doubling) {
    QString content;
    for (++i; i < sql.size(); ++i) {
        if (sql[i] == close) {
            if (doubling && i + 1 < sql.size() && sql[i + 1] == close) {
                content.append(close);
                ++i;
                continue;
            }
            ++i;
            return content;
        }
        content.append(sql[i]);
    }
    // Reaching the end of the text without the closing character fails here.
    syntaxError(QStringLiteral("manca il carattere di chiusura %1").arg(close), sql);
}

std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            // Runs of blanks are kept exactly as written.
            tokens.push_back({Token::Space, sql.mid(start, i - start), {}});
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            tokens.push_back({Token::Space, QStringLiteral(" "), {}});
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            tokens.push_back({Token::Space, QStringLiteral(" "), {}});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.')) ++i;
            // Digits and dots are taken together, so 1.2.3 is one Number. An exponent is taken
            // only when a digit follows the e and its optional sign; otherwise the e begins the
            // next word.
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-')) ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit()) ++i;
                }
            }
            tokens.push_back({Token::Number, sql.mid(start, i - start), {}});
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(sql[i])) ++i;
            const QString word = sql.mid(start, i - start);
            tokens.push_back({Token::Word, word, word});
        } else if (c == u'[' || c == u'`') {
            const QString name = readQuoted(sql, i, c == u'[' ? u']' : u'`', false);
            // Backquoted names are written out in brackets, like bracketed ones.
            tokens.push_back({Token::Bracketed, u'[' + name + u']', name});
        } else if (c == u'"') {
            // Text in double quotes is a text constant in the dialect, never a name.
            tokens.push_back({Token::Text, quoteText(readQuoted(sql, i, u'"', true)), {}});
        } else if (c == u'\'') {
            tokens.push_back({Token::Text, quoteText(readQuoted(sql, i, u'\'', true)), {}});
        } else if (c == u'#') {
            // The date is parsed here, so a bad date fails while tokenizing, before any rewrite.
            tokens.push_back({Token::Text, dateConstant(readQuoted(sql, i, u'#', false), sql), {}});
        } else if (c == u'?') {
            ++i;
            tokens.push_back({Token::Parameter, QStringLiteral("?"), {}});
        } else {
            // Two-character operators are taken whole; any other character, a lone $ or an
            // unmatched ] included, becomes a one-character Symbol.
            static const QStringList pairs = {
                QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!="),
                QStringLiteral("=="), QStringLiteral("||"), QStringLiteral("<<"), QStringLiteral(">>")};
            const QString pair = sql.mid(i, 2);
            i += pairs.contains(pair) ? 2 : 1;
            tokens.push_back({Token::Symbol, sql.mid(start, i - start), {}});
        }
    }
    return tokens;
}

bool isWord(const Token& token, QLatin1StringView word) {
    // Keywords match in any case, and a Bracketed token never counts as one, so [select] stays a
    // name.
    return token.kind == Token::Word && token.name.compare(word, Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& token, QLatin1StringView symbol) {
    return token.kind == Token::Symbol && token.text == symbol;
}

// Index of the next token that is not blank, or size().
size_t nextSignificant(const std::vector<Token>& tokens, size_t i) {
    while (i < tokens.size() && tokens[i].kind == Token::Space) ++i;
    return i;
}

bool isName(const Token& token) {
    return token.kind == Token::Word || token.kind == Token::Bracketed;
}

bool isClauseWord(const Token& token) {
    static const QStringList words = {
        QStringLiteral("where"),  QStringLiteral("order"),  QStringLiteral("group"),
        QStringLiteral("limit"),  QStringLiteral("having"), QStringLiteral("union"),
        QStringLiteral("join"),   QStringLiteral("inner"),  QStringLiteral("left"),
        QStringLiteral("right"),  QStringLiteral("cross"),  QStringLiteral("natural"),
        QStringLiteral("full"),   QStringLiteral("outer"),  QStringLiteral("intersect"),
        QStringLiteral("except"), QStringLiteral("window")};
    // Used in rewrite to end a comparing part, and in analyse to keep a clause word from being
    // taken as the table's alias.
    return token.kind == Token::Word && words.contains(token.name, Qt::CaseInsensitive);
}

// Words after which the tokens compare or sort values.
bool isComparingClause(const Token& token) {
    static const QStringList words = {QStringLiteral("where"), QStringLiteral("on"), QStringLiteral("having"),
                                      QStringLiteral("by")};
    // by stands for both order by and group by; on stands for join conditions.
    return token.kind == Token::Word && words.contains(token.name, Qt::CaseInsensitive);
}

// Words that start a part of a statement where values are named, not compared.
bool isStatementWord(const Token& token) {
    static const QStringList words = {QStringLiteral("select"), QStringLiteral("from"),
                                      QStringLiteral("set"),    QStringLiteral("values"),
                                      QStringLiteral("into"),   QStringLiteral("offset")};
    return token.kind == Token::Word && words.contains(token.name, Qt::CaseInsensitive);
}

// Rewrites names, booleans and top N; the limits are put where their select ends.
std::vector<Token> rewrite(const std::vector<Token>& tokens, const Catalogue& catalogue) {
    std::vector<Token> out;
    QHash<int, QString> limits;  // nesting depth -> limit of the select at that depth
    int depth = 0;
    const size_t first = nextSignificant(tokens, 0);
    // The collation is added only to select, update, delete and insert statements; any other
    // statement keeps its names bare.
    const bool readsOrWritesRows =
        first < tokens.size() && (isWord(tokens[first], QLatin1StringView("select")) ||
                                  isWord(tokens[first], QLatin1StringView("update")) ||
                                  isWord(tokens[first], QLatin1StringView("delete")) ||
                                  isWord(tokens[first], QLatin1StringView("insert")));
    // Per nesting depth: whether the tokens there compare or sort (where, on, having, order/group by).
    std::vector<bool> comparing{false};
    // Appends LIMIT n for a top N recorded at this depth and forgets it. A select in parentheses
    // gets its limit before its closing ), and the outer one gets it at the end.
    auto closeLimit = [&](int atDepth) {
        if (const auto it = limits.find(atDepth); it != limits.end()) {
            out.push_back({Token::Space, QStringLiteral(" "), {}});
            out.push_back({Token::Word, QStringLiteral("LIMIT"), QStringLiteral("LIMIT")});
            out.push_back({Token::Space, QStringLiteral(" "), {}});
            out.push_back({Token::Number, *it, {}});
            limits.erase(it);
        }
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token token = tokens[i];
        const size_t next = nextSignificant(tokens, i + 1);
        const bool beforeParenthesis = next < tokens.size() && isSymbol(tokens[next], QLatin1StringView("("));
        const bool afterDot = !out.empty() && isSymbol(out.back(), QLatin1StringView("."));
        if (token.kind == Token::Word) {
            // A name before "(" is a function, unless it is a table ("insert into T (...)").
            QString exact = catalogue.exactName(token.name);
            // Before ( the word is taken as a function call unless the catalogue holds it as a
            // table, as in insert into T (...). A spelling with a space is bracketed so that the
            // engine reads it as one name.
            if (beforeParenthesis && !catalogue.isTable(exact)) exact.clear();
            if (!exact.isEmpty()) {
                token.name = exact;
                token.text = exact.contains(u' ') ? u'[' + exact + u']' : exact;
            } else if (isComparingClause(token)) {
                comparing.back() = true;
            } else if (isClauseWord(token) || isStatementWord(token)) {
                comparing.back() = false;
            } else if (!afterDot && !beforeParenthesis && isWord(token, QLatin1StringView("true"))) {
                // The dialect's true is -1, not the engine's 1.
                token = {Token::Number, QStringLiteral("-1"), {}};
            } else if (!afterDot && !beforeParenthesis && isWord(token, QLatin1StringView("false"))) {
                token = {Token::Number, QStringLiteral("0"), {}};
            }
        } else if (token.kind == Token::Bracketed) {
            const QString exact = catalogue.exactName(token.name);
            if (!exact.isEmpty()) {
                token.name = exact;
                token.text = u'[' + exact + u']';
            }
        } else if (isSymbol(token, QLatin1StringView("("))) {
            // Each parenthesis opens a depth that inherits comparing from outside, so a subquery
            // in a where clause compares too.
            ++depth;
            // The largest and smallest text are found by comparing, wherever they are asked for.
            auto previous =
                std::find_if(out.rbegin(), out.rend(), [](const Token& t) { return t.kind != Token::Space; });
            const bool extreme = previous != out.rend() && (isWord(*previous, QLatin1StringView("max")) ||
                                                            isWord(*previous, QLatin1StringView("min")));
            comparing.push_back(comparing.back() || extreme);
        } else if (isSymbol(token, QLatin1StringView(")"))) {
            // A select opened inside the parenthesis gets its limit before the ) is written.
            closeLimit(depth);
            --depth;
            // The outermost entry is never popped, so an unmatched ) cannot empty the stack.
            if (comparing.size() > 1) comparing.pop_back();
        } else if (isSymbol(token, QLatin1StringView(";")) && depth == 0 &&
                   nextSignificant(tokens, i + 1) == tokens.size()) {
            // The semicolon itself is not written, since the loop stops before pushing it and only
            // blanks follow.
            break;  // a closing semicolon: the limit must come before it
        }
        out.push_back(token);
        const bool qualifier = next < tokens.size() && isSymbol(tokens[next], QLatin1StringView("."));
        // A name is collated only where values are compared, only when the catalogue marks it as
        // compared by the program, and never when it qualifies a column (T.) or calls a function.
        // For example, where Name = ? becomes where Name COLLATE followed by the program's
        // collation, then = ?.
        if (readsOrWritesRows && comparing.back() && isName(token) && !qualifier && !beforeParenthesis &&
            catalogue.isProgramCompared(token.name)) {
            out.push_back({Token::Space, QStringLiteral(" "), {}});
            out.push_back({Token::Word, QStringLiteral("COLLATE"), QStringLiteral("COLLATE")});
            out.push_back({Token::Space, QStringLiteral(" "), {}});
            out.push_back({Token::Word, QString::fromLatin1(kProgramCollation),
                           QString::fromLatin1(kProgramCollation)});
        }
        // An optional distinct or all after select is copied and stepped over. A following top N
        // is then dropped and kept as this depth's limit, so select top 5 Name from T becomes
        // select Name from T LIMIT 5. A top without a number stays in place.
        if (isWord(token, QLatin1StringView("select"))) {
            size_t j = nextSignificant(tokens, i + 1);
            if (j < tokens.size() && (isWord(tokens[j], QLatin1StringView("distinct")) ||
                                      isWord(tokens[j], QLatin1StringView("all")))) {
                out.push_back({Token::Space, QStringLiteral(" "), {}});
                out.push_back(tokens[j]);
                i = j;
                j = nextSignificant(tokens, j + 1);
            }
            const size_t count = nextSignificant(tokens, j + 1);
            if (j < tokens.size() && isWord(tokens[j], QLatin1StringView("top")) && count < tokens.size() &&
                tokens[count].kind == Token::Number) {
                limits.insert(depth, tokens[count].text);
                i = count;
            }
        }
    }
    closeLimit(0);
    return out;
}

QString joined(const std::vector<Token>& tokens, size_t from, size_t to) {
    QString text;
    // to is one past the last token, and the text is trimmed, so parts cut between keywords have
    // no blanks at their edges.
    for (size_t i = from; i < to && i < tokens.size(); ++i) text += tokens[i].text;
    return text.trimmed();
}

// One item of a select list that names a column: col, t.col, *, t.*, each with an optional alias.
bool isPlainColumn(const std::vector<const Token*>& item) {
    // T.Name AS N and T.* pass, while Name + 1 and count(*) do not. An empty item, from two commas
    // in a row, also fails.
    size_t i = 0;
    if (item.size() >= 2 && isName(*item[0]) && isSymbol(*item[1], QLatin1StringView("."))) i = 2;
    if (i >= item.size()) return false;
    if (isSymbol(*item[i], QLatin1StringView("*"))) return i + 1 == item.size();
    if (!isName(*item[i])) return false;
    ++i;
    if (i < item.size() && isWord(*item[i], QLatin1StringView("as"))) ++i;
    if (i < item.size() && (isName(*item[i]) || item[i]->kind == Token::Text)) ++i;
    return i == item.size();
}

// Fills the select's parts and decides whether its rows can be written back.
void analyse(const std::vector<Token>& out, const Catalogue& catalogue, Translation& result) {
    // Only significant tokens count: sig maps each one to its index in out, and depthOf gives its
    // depth, with both ( and ) at the depth outside them. Clause words are therefore looked for at
    // depth 0 only, and any shape not recognised returns before updatable is set.
    std::vector<size_t> sig;
    std::vector<int> depthOf;
    int depth = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].kind == Token::Space) continue;
        if (isSymbol(out[i], QLatin1StringView(")"))) --depth;
        sig.push_back(i);
        depthOf.push_back(depth);
        if (isSymbol(out[i], QLatin1StringView("("))) ++depth;
    }
    if (sig.empty() || !isWord(out[sig[0]], QLatin1StringView("select"))) return;
    result.isSelect = true;

    size_t k = 1;
    // A distinct select returns at once, before its order, windowable or updatable are set.
    if (k < sig.size() && isWord(out[sig[k]], QLatin1StringView("distinct"))) return;
    if (k < sig.size() && isWord(out[sig[k]], QLatin1StringView("all"))) ++k;
    const size_t listStart = k;
    std::vector<const Token*> item;
    for (; k < sig.size() && !(depthOf[k] == 0 && isWord(out[sig[k]], QLatin1StringView("from"))); ++k) {
        if (depthOf[k] == 0 && isSymbol(out[sig[k]], QLatin1StringView(","))) {
            if (!isPlainColumn(item)) return;
            item.clear();
        } else {
            item.push_back(&out[sig[k]]);
        }
    }
    // k past the end means there was no from at depth 0.
    if (k >= sig.size() || !isPlainColumn(item)) return;
    const size_t from = k;

    // from <table> [[as] alias] [where ...] [order by ...] [limit n]
    if (from + 1 >= sig.size() || !isName(out[sig[from + 1]])) return;
    const Token& table = out[sig[from + 1]];
    if (!catalogue.isTable(table.name)) return;
    size_t rest = from + 2;
    QString alias;
    if (rest < sig.size() && isWord(out[sig[rest]], QLatin1StringView("as"))) ++rest;
    // The name right after the table is its alias unless it is a clause word, so in from T where
    // ... the where stays a clause.
    if (rest < sig.size() && isName(out[sig[rest]]) && !isClauseWord(out[sig[rest]])) {
        alias = out[sig[rest]].text;
        ++rest;
    }
    if (rest < sig.size() && !(isWord(out[sig[rest]], QLatin1StringView("where")) ||
                               isWord(out[sig[rest]], QLatin1StringView("order")) ||
                               isWord(out[sig[rest]], QLatin1StringView("limit"))))
        return;
    // Any group, having, set operation, join or window at depth 0 makes the set read-only; inside
    // parentheses these belong to a subquery and are allowed.
    for (size_t j = rest; j < sig.size(); ++j) {
        const Token& token = out[sig[j]];
        if (depthOf[j] != 0) continue;
        for (const char* word : {"group", "having", "union", "intersect", "except", "join", "window"}) {
            if (isWord(token, QLatin1StringView(word))) return;
        }
    }

    // where <condition> [order by <term> [asc|desc], ...] [limit ...]
    size_t clauseEnd = sig.size();
    size_t orderStart = sig.size();
    bool limited = false;
    for (size_t j = rest; j < sig.size(); ++j) {
        if (depthOf[j] != 0) continue;
        // orderStart skips the word after order, so in order by A, B the terms start at A.
        if (isWord(out[sig[j]], QLatin1StringView("order")) && orderStart == sig.size()) {
            clauseEnd = std::min(clauseEnd, j);
            orderStart = j + 2;
        } else if (isWord(out[sig[j]], QLatin1StringView("limit"))) {
            clauseEnd = std::min(clauseEnd, j);
            limited = true;
            break;
        }
    }
    if (rest < sig.size() && isWord(out[sig[rest]], QLatin1StringView("where")))
        result.where = joined(out, sig[rest + 1], clauseEnd < sig.size() ? sig[clauseEnd] : out.size());
    bool windowable = !limited;
    std::vector<size_t> term;
    auto addTerm = [&] {
        if (term.empty()) return;
        OrderTerm order;
        size_t last = term.size();
        // A closing asc or desc sets the direction and is left out of the expression: order by
        // Name desc gives the expression Name, descending.
        if (isWord(out[sig[term.back()]], QLatin1StringView("desc")) ||
            isWord(out[sig[term.back()]], QLatin1StringView("asc"))) {
            order.descending = isWord(out[sig[term.back()]], QLatin1StringView("desc"));
            --last;
        }
        if (last == 0) return;
        order.expression = joined(out, sig[term.front()], sig[term[last - 1]] + 1);
        const Token& only = out[sig[term.front()]];
        // A position or an alias of the select list means nothing outside the select list.
        if (last == 1 &&
            (only.kind == Token::Number || (isName(only) && catalogue.exactName(only.name).isEmpty())))
            windowable = false;
        for (size_t t = 0; t < last; ++t) {
            // A term with nulls first or nulls last also makes the set not windowable.
            if (isWord(out[sig[term[t]]], QLatin1StringView("nulls"))) windowable = false;
        }
        result.order.append(order);
        term.clear();
    };
    for (size_t j = orderStart;
         j < sig.size() && !(depthOf[j] == 0 && isWord(out[sig[j]], QLatin1StringView("limit"))); ++j) {
        if (depthOf[j] == 0 && isSymbol(out[sig[j]], QLatin1StringView(","))) {
            addTerm();
        } else {
            term.push_back(j);
        }
    }
    addTerm();
    // Windows bind the statement's parameters to its condition alone.
    const size_t whereStart =
        rest < sig.size() && isWord(out[sig[rest]], QLatin1StringView("where")) ? rest : sig.size();
    // Parameters may only sit inside the where condition; a ? in the select list, the order terms
    // or the limit makes windowable false.
    for (size_t j = listStart; j < sig.size(); ++j) {
        if (out[sig[j]].kind == Token::Parameter && (j < whereStart || j >= clauseEnd)) windowable = false;
    }
    result.windowable = windowable;

    result.updatable = true;
    result.table = table.name;
    result.tableText = alias.isEmpty() ? table.text : table.text + u' ' + alias;
    // With an alias, rows are referred to by the alias, while tableText keeps both names, as in
    // Orders o.
    result.rowReference = alias.isEmpty() ? table.text : alias;
    result.selectList = joined(out, sig[listStart], sig[from]);
    // The from clause runs from the word from to the end, so it includes the condition, the order
    // and any limit.
    result.fromClause = joined(out, sig[from], out.size());
}

}  // namespace

Translation translate(const QString& sql, const Catalogue& catalogue) {
    // The whole text and the Translation's parts come from the same rewritten tokens, so they use
    // the catalogue's spellings and the translated dates, booleans and limits.
    const std::vector<Token> out = rewrite(tokenize(sql), catalogue);
    Translation result;
    result.sql = joined(out, 0, out.size());
    analyse(out, catalogue, result);
    return result;
}

}  // namespace data
