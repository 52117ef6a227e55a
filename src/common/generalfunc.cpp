#include "common/generalfunc.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/programfolder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace common {

namespace {

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

// Two-digit years: 00-29 belong to this century, 30-99 to the last one, as the desktop
// conventions of Italian offices have it.
int fullYear(int year, int digits) {
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// Day first, as Italians write dates: d/m/yy, dd/mm/yyyy, with '/', '-' or '.' between; and the
// ISO form yyyy-mm-dd.
QDate recognise(const QString& text) {
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^\s*(\d{1,2})([/.\-])(\d{1,2})\2(\d{2}|\d{4})\s*$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$)"));
    if (const auto m = dayFirst.match(text); m.hasMatch())
        return QDate(fullYear(m.captured(4).toInt(), m.captured(4).size()), m.captured(3).toInt(),
                     m.captured(1).toInt());
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

// Names of tables and columns are the program's own; a name carrying anything else (a quote, a
// bracket, a statement) is refused before it reaches the statement text.
void checkName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral(R"(^[\p{L}_][\p{L}\p{N}_ ]*$)"));
    if (!plain.match(name).hasMatch())
        throw platform::Error(3075, QStringLiteral("Nome di tabella o di colonna non valido: ") + name);
}

// The whole number nearest to the key's numeric value, a half going to the even neighbour.
qlonglong numericKey(const QVariant& key) {
    bool ok = false;
    QString text = key.toString().trimmed();
    double value = text.toDouble(&ok);
    if (!ok) value = QLocale().toDouble(text, &ok);
    if (!ok) throw platform::Error(13, QStringLiteral("Tipo non corrispondente"));
    return static_cast<qlonglong>(std::nearbyint(value));
}

}  // namespace

QString ControllaData(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    QString v = value.toString();
    if (v.isEmpty()) return {};
    QDate date = recognise(v);
    if (!date.isValid()) {
        if (v.size() == 6) {
            if (!allDigits(v)) return {};
            v = v.mid(0, 2) + '/' + v.mid(2, 2) + '/' + v.mid(4, 2);
        } else if (v.size() == 8) {
            if (!allDigits(v)) return {};
            v = v.mid(0, 2) + '/' + v.mid(2, 2) + '/' + v.mid(4, 4);
        }
        date = recognise(v);
    }
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QVariant ValoreNonNullo(const QVariant& value) {
    return value.isNull() ? QVariant(QString()) : value;
}

QString CercaValore(const QString& table, const QString& keyColumn, const QString& resultColumn,
                    const QVariant& key, bool numeric) {
    checkName(table);
    checkName(keyColumn);
    checkName(resultColumn);
    const QVariant bound = numeric ? QVariant(numericKey(key)) : QVariant(key.toString());
    const platform::AppState& state = platform::appState();
    auto db = data::Database::open(state.PathDatabase, state.connectString());
    auto rs = db->openRecordset(QStringLiteral("select * from [") + table + QStringLiteral("] where ") +
                                    keyColumn + QStringLiteral(" = ?"),
                                {bound});
    if (rs->recordCount() == 0) return {};
    const QVariant result = ValoreNonNullo(rs->value(resultColumn));
    if (result.typeId() == QMetaType::QDate) return result.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (result.typeId() == QMetaType::Double) return QLocale::c().toString(result.toDouble(), 'g', 15);
    return result.toString();
}

QString ScegliFile() {
    // No filter of its own: the dialog keeps the one an earlier caller set.
    const auto chosen = platform::dialogs().openFile(QString(), platform::programFolder(), QString());
    return chosen ? QFileInfo(*chosen).fileName() : QString();
}

double Arrotonda(double value, double step) {
    if (step == 0) return value;
    const double r = value / step;
    const double f = std::floor(r);
    // A small tolerance keeps exact halves from falling just short through the binary
    // representation of a step such as 0.01.
    const double multiple = (r - f >= 0.5 - 1e-9) ? f + 1 : f;
    // Steps like 0.01 divide by their inverse, so 516 cents give exactly 5.16.
    const double inverse = 1.0 / step;
    if (std::abs(step) < 1 && std::abs(inverse - std::round(inverse)) < 1e-9)
        return multiple / std::round(inverse);
    return multiple * step;
}

double ConvertiValuta(double amount, int direction) {
    switch (direction) {
        case 1:
            return Arrotonda(amount * kLirePerEuro, 50);
        case 2:
            return Arrotonda(amount / kLirePerEuro, 0.01);
        default:
            platform::dialogs().message(QStringLiteral("Errore!"), platform::appState().TitoloApplicazione,
                                        platform::Icon::Critical);
            return 0;
    }
}

void FiltraErroreDati(const data::DbError& error) {
    if (!error.isDuplicateKey()) return;
    platform::dialogs().message(
        QStringLiteral(
            "Si sta tentando di inserire un dato che ha il codice uguale ad un altro già esistente.\r\n"
            "Le modifiche non verranno salvate."),
        platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

QString FormatoDataSQL(const QDate& date) {
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

}  // namespace common
