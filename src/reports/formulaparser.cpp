/*
 * Turns a selection formula into a FormulaExpression tree by recursive descent. Parser reads
 * tokens lazily: m_token always holds the next token not yet used, and advance replaces it. The
 * grammar descends from or-lists to and-lists, then to comparisons, then to operands, and a
 * parenthesis starts over at the or level under a depth limit. Every error throws ReportError
 * BadFormula, with a 1-based character position and the whole formula.
 */
#include "reports/formulaparser.h"

#include "reports/reporterror.h"

#include <QDate>

namespace reports {

namespace {

// position is the index of the token's first character, after leading blanks; an End token points
// just past the text.
struct Token {
    enum class Type { Field, Text, Number, Word, Operator, Open, Close, Comma, Minus, End };
    Type type = Type::End;
    QString text;
    int position = 0;
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

class Parser {
public:
    // The first token is read here, so parseAll finds m_token ready.
    explicit Parser(const QString& formula) : m_text(formula) { advance(); }

    FormulaExpression parseAll() {
        FormulaExpression e = parseOr();
        // Anything left over is an error: "{t.c} = 1 2" stops at "2".
        if (m_token.type != Token::Type::End) fail(QStringLiteral("testo inatteso \"%1\"").arg(m_token.text));
        // A lone value is rejected: "1" or "'x'" fails here, while a bare field "{t.c}" passes as
        // a yes/no condition.
        if (!e.isCondition()) fail(QStringLiteral("la formula non è una condizione"));
        return e;
    }

private:
    [[noreturn]] void fail(const QString& what, int position = -1) const {
        // A position of -1 means the current token's position.
        const int at = position >= 0 ? position : m_token.position;
        throw ReportError(ReportError::BadFormula,
                          QStringLiteral("Errore nella formula di selezione (carattere %1): %2.\n%3")
                              .arg(at + 1)
                              .arg(what, m_text));
    }

    void advance() { m_token = readToken(); }

    Token readToken() {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace()) ++m_pos;
        Token t;
        t.position = m_pos;
        if (m_pos >= m_text.size()) return t;
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('{')) return readField(t);
        if (c == QLatin1Char('\'')) return readText(t);
        // A dot starts a number only when a digit follows: ".5" is a number, while a lone "."
        // reaches the invalid-character error.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit()))
            return readNumber(t);
        // Any run of letters, digits and underscores is a Word. Keywords are recognised only
        // later, so an unknown word fails in parseOperand.
        if (isNameChar(c)) {
            const int start = m_pos;
            while (m_pos < m_text.size() && isNameChar(m_text.at(m_pos))) ++m_pos;
            t.type = Token::Type::Word;
            t.text = m_text.mid(start, m_pos - start);
            return t;
        }
        ++m_pos;
        t.text = c;
        switch (c.unicode()) {
            case '(':
                t.type = Token::Type::Open;
                return t;
            case ')':
                t.type = Token::Type::Close;
                return t;
            case ',':
                t.type = Token::Type::Comma;
                return t;
            case '-':
                t.type = Token::Type::Minus;
                return t;
            case '=':
                t.type = Token::Type::Operator;
                return t;
            case '<':
            case '>':
                t.type = Token::Type::Operator;
                // "<=", ">=" and "<>" are one operator.
                if (m_pos < m_text.size() &&
                    (m_text.at(m_pos) == QLatin1Char('=') ||
                     (c == QLatin1Char('<') && m_text.at(m_pos) == QLatin1Char('>'))))
                    t.text += m_text.at(m_pos++);
                return t;
            default:
                fail(QStringLiteral("carattere non valido \"%1\"").arg(c), t.position);
        }
    }

    Token readField(Token t) {
        // The search starts at the '{' itself, so the first '}' after it closes the field.
        const int close = m_text.indexOf(QLatin1Char('}'), m_pos);
        if (close < 0) fail(QStringLiteral("manca la parentesi graffa di chiusura"), t.position);
        const QString inside = m_text.mid(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
        const int dot = inside.indexOf(QLatin1Char('.'));
        // The split is at the first dot, and both halves are trimmed. The table may contain spaces
        // ("Dettaglio Fattura.df_IVA"), but the column may not. With no dot, both halves are empty
        // and the field is rejected.
        const QString table = dot < 0 ? QString() : inside.left(dot).trimmed();
        const QString column = dot < 0 ? QString() : inside.mid(dot + 1).trimmed();
        const auto valid = [](const QString& name, bool blanks) {
            if (name.isEmpty()) return false;
            for (QChar ch : name)
                if (!isNameChar(ch) && !(blanks && ch == QLatin1Char(' '))) return false;
            return true;
        };
        if (!valid(table, true) || !valid(column, false))
            fail(QStringLiteral("campo non valido {%1}").arg(inside), t.position);
        t.type = Token::Type::Field;
        // The rejoined text cannot hold a dot in the table, so parseOperand's split at the first
        // dot gives back the same table and column.
        t.text = table + QLatin1Char('.') + column;
        return t;
    }

    Token readText(Token t) {
        QString value;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size()) fail(QStringLiteral("testo senza apice di chiusura"), t.position);
            const QChar ch = m_text.at(m_pos++);
            if (ch != QLatin1Char('\'')) {
                value += ch;
            } else if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\'')) {
                value += ch;
                ++m_pos;
            } else {
                break;
            }
        }
        t.type = Token::Type::Text;
        t.text = value;
        return t;
    }

    Token readNumber(Token t) {
        const int start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit()) ++m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos).isDigit()) ++m_pos;
        }
        // A number followed directly by a name character is rejected: "12a" fails at its first
        // digit. "5." is accepted and reads as 5.
        if (m_pos < m_text.size() && isNameChar(m_text.at(m_pos)))
            fail(QStringLiteral("numero non valido"), start);
        t.type = Token::Type::Number;
        t.text = m_text.mid(start, m_pos - start);
        return t;
    }

    bool atWord(const char* word) const {
        // Keywords match without regard to case, so "AND", "Or" and "TRUE" all work.
        return m_token.type == Token::Type::Word &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // or-list of and-lists of comparisons: flat vectors, so long chains need no recursion.
    FormulaExpression parseOr() {
        std::vector<FormulaExpression> terms;
        terms.push_back(parseAnd());
        while (atWord("or")) {
            advance();
            terms.push_back(parseAnd());
        }
        return combine(FormulaExpression::Kind::Or, std::move(terms), "or");
    }

    FormulaExpression parseAnd() {
        std::vector<FormulaExpression> terms;
        terms.push_back(parseComparison());
        while (atWord("and")) {
            advance();
            terms.push_back(parseComparison());
        }
        return combine(FormulaExpression::Kind::And, std::move(terms), "and");
    }

    FormulaExpression combine(FormulaExpression::Kind kind, std::vector<FormulaExpression> terms,
                              const char* word) {
        // A single term goes up unchanged even when it is not a condition, so a comparison's
        // operands can pass through. parseAll makes the final check.
        if (terms.size() == 1) return std::move(terms.front());
        // With two or more terms, every one must be a condition, so "1 and {t.c}" fails.
        for (const FormulaExpression& term : terms)
            if (!term.isCondition())
                fail(QStringLiteral("\"%1\" unisce soltanto condizioni").arg(QLatin1String(word)));
        FormulaExpression e;
        e.kind = kind;
        // (a or b) or c reads as one list: flattening keeps the statement shallow.
        for (FormulaExpression& term : terms) {
            // Only a term of the same kind is merged: "(a or b) or c" becomes one list of three,
            // while an and-list inside an or-list stays nested.
            if (term.kind == kind) {
                for (FormulaExpression& inner : term.operands) e.operands.push_back(std::move(inner));
            } else {
                e.operands.push_back(std::move(term));
            }
        }
        return e;
    }

    FormulaExpression parseComparison() {
        const int leftAt = m_token.position;
        FormulaExpression left = parseOperand();
        // Without an operator, the operand stands alone, as a bare field or true/false.
        if (m_token.type != Token::Type::Operator) return left;
        const QString opText = m_token.text;
        const int opAt = m_token.position;
        advance();
        const int rightAt = m_token.position;
        FormulaExpression right = parseOperand();
        // Fields and constants may stand on either side, but a nested comparison or list may not:
        // "({t.a} = 1) = 2" fails at its left side.
        if (left.isCondition() && left.kind != FormulaExpression::Kind::Field &&
            left.kind != FormulaExpression::Kind::Constant)
            fail(QStringLiteral("un confronto non può contenere un altro confronto"), leftAt);
        if (right.isCondition() && right.kind != FormulaExpression::Kind::Field &&
            right.kind != FormulaExpression::Kind::Constant)
            fail(QStringLiteral("un confronto non può contenere un altro confronto"), rightAt);

        FormulaExpression e;
        e.kind = FormulaExpression::Kind::Compare;
        // Operator tokens can only be these six texts, so the last branch is ">=".
        e.op = opText == QLatin1String("=")    ? FormulaExpression::Operator::Equal
               : opText == QLatin1String("<>") ? FormulaExpression::Operator::NotEqual
               : opText == QLatin1String("<")  ? FormulaExpression::Operator::Less
               : opText == QLatin1String("<=") ? FormulaExpression::Operator::LessOrEqual
               : opText == QLatin1String(">")  ? FormulaExpression::Operator::Greater
                                               : FormulaExpression::Operator::GreaterOrEqual;
        const auto isBool = [](const FormulaExpression& x) {
            return x.kind == FormulaExpression::Kind::Constant && x.value.typeId() == QMetaType::Bool;
        };
        // true and false compare only with a field and only by = or <>. "{t.c} = true" passes; "1
        // = true" and "{t.c} < true" fail.
        if (isBool(left) || isBool(right)) {
            const FormulaExpression& other = isBool(left) ? right : left;
            if (other.kind != FormulaExpression::Kind::Field)
                fail(QStringLiteral("true e false si confrontano soltanto con un campo"), opAt);
            if (e.op != FormulaExpression::Operator::Equal && e.op != FormulaExpression::Operator::NotEqual)
                fail(QStringLiteral("true e false ammettono soltanto = e <>"), opAt);
        }
        e.operands.push_back(std::move(left));
        e.operands.push_back(std::move(right));
        return e;
    }

    FormulaExpression parseOperand() {
        FormulaExpression e;
        switch (m_token.type) {
            case Token::Type::Open: {
                // The depth is decremented only on a normal close. After a failure, the parser is
                // discarded anyway.
                if (++m_depth > FormulaParser::MaxDepth) fail(QStringLiteral("troppe parentesi annidate"));
                advance();
                e = parseOr();
                if (m_token.type != Token::Type::Close)
                    fail(QStringLiteral("manca la parentesi di chiusura"));
                --m_depth;
                advance();
                return e;
            }
            case Token::Type::Field: {
                const int dot = m_token.text.indexOf(QLatin1Char('.'));
                e.kind = FormulaExpression::Kind::Field;
                e.field = FieldRef{m_token.text.left(dot), m_token.text.mid(dot + 1)};
                advance();
                return e;
            }
            case Token::Type::Text:
                e.value = m_token.text;
                advance();
                return e;
            case Token::Type::Minus:
                advance();
                if (m_token.type != Token::Type::Number)
                    fail(QStringLiteral("dopo il segno meno serve un numero"));
                // The minus sign applies only to a number literal, and blanks may follow it: "- 5"
                // is -5, while "-{t.c}" fails.
                e.value = -m_token.text.toDouble();
                advance();
                return e;
            case Token::Type::Number:
                e.value = m_token.text.toDouble();
                advance();
                return e;
            case Token::Type::Word:
                if (atWord("true") || atWord("false")) {
                    e.value = atWord("true");
                    advance();
                    return e;
                }
                if (atWord("date")) return parseDate();
                // fail never returns, so no case falls through into the next.
                fail(QStringLiteral("parola sconosciuta \"%1\"").arg(m_token.text));
            case Token::Type::End:
                fail(QStringLiteral("la formula è incompleta"));
            default:
                fail(QStringLiteral("valore atteso al posto di \"%1\"").arg(m_token.text));
        }
    }

    FormulaExpression parseDate() {
        const int at = m_token.position;
        advance();
        if (m_token.type != Token::Type::Open) fail(QStringLiteral("date vuole tre numeri fra parentesi"));
        int parts[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            advance();
            // Each part must be a whole number without a dot. A negative part fails too, because
            // its minus sign is a separate token.
            if (m_token.type != Token::Type::Number || m_token.text.contains(QLatin1Char('.')))
                fail(QStringLiteral("date vuole anno, mese e giorno interi"));
            parts[i] = m_token.text.toInt();
            advance();
            const Token::Type expected = i < 2 ? Token::Type::Comma : Token::Type::Close;
            if (m_token.type != expected)
                fail(QStringLiteral("date vuole anno, mese e giorno separati da virgole"));
        }
        advance();
        const QDate date(parts[0], parts[1], parts[2]);
        // QDate rejects impossible dates, such as month 13 or day 31 of a 30-day month. The error
        // points at the word "date".
        if (!date.isValid()) fail(QStringLiteral("data inesistente"), at);
        FormulaExpression e;
        e.value = date;
        return e;
    }

    // Only a reference is held, so the formula must outlive the Parser. In parse the Parser is a
    // temporary used within the call.
    const QString& m_text;
    int m_pos = 0;
    int m_depth = 0;
    Token m_token;
};

}  // namespace

FormulaExpression FormulaParser::parse(const QString& formula) {
    return Parser(formula).parseAll();
}

}  // namespace reports
