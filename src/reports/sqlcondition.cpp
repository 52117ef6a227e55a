#include "reports/sqlcondition.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace reports {

namespace {

using Kind = FormulaExpression::Kind;
using Op = FormulaExpression::Operator;

bool isBoolConstant(const FormulaExpression& e) {
    return e.kind == Kind::Constant && e.value.typeId() == QMetaType::Bool;
}

QString operatorText(Op op) {
    switch (op) {
        case Op::Equal:
            return QStringLiteral("=");
        case Op::NotEqual:
            return QStringLiteral("<>");
        case Op::Less:
            return QStringLiteral("<");
        case Op::LessOrEqual:
            return QStringLiteral("<=");
        case Op::Greater:
            return QStringLiteral(">");
        case Op::GreaterOrEqual:
            return QStringLiteral(">=");
    }
    return {};
}

// Whole numbers are bound as integers, so they also match a number kept in a text column.
QVariant parameter(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::abs(d) < 1e15) return QVariant(qlonglong(d));
    }
    return v;
}

// The engine nests "a or b or c ..." one level per term and refuses more than a thousand levels:
// long chains are grouped in halves, so the nesting grows with the logarithm of their length.
QString balanced(QStringList parts, const QString& joiner) {
    constexpr qsizetype kFlat = 8;
    if (parts.size() <= kFlat) return parts.join(joiner);
    const qsizetype half = parts.size() / 2;
    return QLatin1Char('(') + balanced(parts.mid(0, half), joiner) + QStringLiteral(")") + joiner +
           QLatin1Char('(') + balanced(parts.mid(half), joiner) + QLatin1Char(')');
}

class Compiler {
public:
    explicit Compiler(const std::function<QString(const FieldRef&)>& column) : m_column(column) {}

    QString condition(const FormulaExpression& e) {
        switch (e.kind) {
            case Kind::Field:
                return m_column(e.field) + QStringLiteral(" <> 0");
            case Kind::Constant:
                return e.value.toBool() ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
            case Kind::Compare:
                return comparison(e);
            case Kind::And:
            case Kind::Or: {
                if (e.kind == Kind::Or) {
                    if (const QString in = inList(e); !in.isEmpty()) return in;
                }
                QStringList parts;
                for (const FormulaExpression& operand : e.operands)
                    parts << QLatin1Char('(') + condition(operand) + QLatin1Char(')');
                return balanced(parts,
                                e.kind == Kind::And ? QStringLiteral(" and ") : QStringLiteral(" or "));
            }
        }
        return {};
    }

    QVariantList m_params;

private:
    // Yes/no columns hold -1 and 0; anything but 0 counts as true.
    QString comparison(const FormulaExpression& e) {
        const FormulaExpression& left = e.operands[0];
        const FormulaExpression& right = e.operands[1];
        if (isBoolConstant(left) || isBoolConstant(right)) {
            const FormulaExpression& field = isBoolConstant(left) ? right : left;
            const bool wanted = (isBoolConstant(left) ? left : right).value.toBool() == (e.op == Op::Equal);
            return m_column(field.field) + (wanted ? QStringLiteral(" <> 0") : QStringLiteral(" = 0"));
        }
        // Two statements: the parameters must be bound in the order the marks appear.
        const QString leftText = value(left);
        const QString rightText = value(right);
        return leftText + QLatin1Char(' ') + operatorText(e.op) + QLatin1Char(' ') + rightText;
    }

    QString value(const FormulaExpression& e) {
        if (e.kind == Kind::Field) return m_column(e.field);
        m_params << parameter(e.value);
        return QStringLiteral("?");
    }

    // "{t.c} = 1 or {t.c} = 2 or ..." becomes "t.c in (?, ?, ...)": the same records, and a
    // statement whose depth does not grow with the number of terms.
    QString inList(const FormulaExpression& e) {
        const FieldRef* field = nullptr;
        QVariantList values;
        for (const FormulaExpression& operand : e.operands) {
            if (operand.kind != Kind::Compare || operand.op != Op::Equal) return {};
            const FormulaExpression& l = operand.operands[0];
            const FormulaExpression& r = operand.operands[1];
            const FormulaExpression* f = l.kind == Kind::Field ? &l : r.kind == Kind::Field ? &r : nullptr;
            const FormulaExpression* c = f == &l ? &r : &l;
            if (!f || c->kind != Kind::Constant || isBoolConstant(*c)) return {};
            if (field && !(*field == f->field)) return {};
            field = &f->field;
            values << parameter(c->value);
        }
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
        m_params << values;
        return m_column(*field) + QStringLiteral(" in (") + marks.join(QStringLiteral(", ")) +
               QLatin1Char(')');
    }

    const std::function<QString(const FieldRef&)>& m_column;
};

}  // namespace

SqlCondition SqlCondition::from(const FormulaExpression& formula,
                                const std::function<QString(const FieldRef&)>& column) {
    Compiler compiler(column);
    SqlCondition result;
    result.text = compiler.condition(formula);
    result.params = compiler.m_params;
    return result;
}

}  // namespace reports
