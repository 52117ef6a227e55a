/*
 * Gathers stateless helpers the screens share: date normalising, single-value lookups, rounding
 * and lire/euro conversion, and the standard warning and confirmation dialogs. CercaValore opens
 * the main database on each call and binds only the key as a parameter. The dialog helpers all go
 * through the shared platform dialogs with the application title.
 */
#include "common/generalfunc.h"

#include "common/sqlname.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "data/typedinput.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/programfolder.h"

#include <QFileInfo>
#include <cmath>

namespace common {

namespace {

// isDigit also accepts digits of other scripts, so the test above 127 keeps only ASCII 0–9.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

// The whole number nearest to the key's numeric value, a half going to the even neighbour.
qlonglong numericKey(const QVariant& key) {
    // Text that is not a number throws error 13, "Tipo non corrispondente", rather than returning.
    const std::optional<double> value = data::readNumber(key.toString());
    if (!value) throw platform::Error(13, QStringLiteral("Tipo non corrispondente"));
    return static_cast<qlonglong>(std::nearbyint(*value));
}

}  // namespace

// The checks run in order: null, typed date, date-time (its time is dropped), then text.
QString ControllaData(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    QString v = value.toString();
    if (v.isEmpty()) return {};
    // The text is parsed as it stands first. Slashes are inserted only when that fails, and only
    // for six or eight ASCII digits; any other length is retried unchanged.
    QDate date = data::readDate(v);
    if (!date.isValid()) {
        if (v.size() == 6) {
            if (!allDigits(v)) return {};
            // "010205" becomes "01/02/05", and readDate decides which year that means.
            v = v.mid(0, 2) + '/' + v.mid(2, 2) + '/' + v.mid(4, 2);
        } else if (v.size() == 8) {
            if (!allDigits(v)) return {};
            v = v.mid(0, 2) + '/' + v.mid(2, 2) + '/' + v.mid(4, 4);
        }
        date = data::readDate(v);
    }
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QVariant ValoreNonNullo(const QVariant& value) {
    return value.isNull() ? QVariant(QString()) : value;
}

QString CercaValore(const QString& table, const QString& keyColumn, const QString& resultColumn,
                    const QVariant& key, bool numeric) {
    // A numeric key is rounded to a whole number, so "12,0" finds the record with key 12.
    const QVariant bound = numeric ? QVariant(numericKey(key)) : QVariant(key.toString());
    auto db = data::openMainDatabase();
    auto rs =
        db->openRecordset(QStringLiteral("select ") + checkedSqlName(resultColumn) +
                              QStringLiteral(" from ") + checkedSqlName(table) + QStringLiteral(" where ") +
                              checkedSqlName(keyColumn) + QStringLiteral(" = ?"),
                          {bound});
    // With no record the result is empty text. Otherwise only the current first record is read.
    if (rs->recordCount() == 0) return {};
    const QVariant result = ValoreNonNullo(rs->value(resultColumn));
    if (result.typeId() == QMetaType::QDate) return result.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Doubles are written in the C locale with up to 15 significant digits: a point for the
    // decimal and no thousands separators.
    if (result.typeId() == QMetaType::Double) return QLocale::c().toString(result.toDouble(), 'g', 15);
    return result.toString();
}

QString ScegliFile() {
    // No filter of its own: the dialog keeps the one an earlier caller set.
    const auto chosen = platform::dialogs().openFile(QString(), platform::programFolder(), QString());
    return chosen ? QFileInfo(*chosen).fileName() : QString();
}

// The tolerance means halves round up, towards plus infinity. For -2.5 with step 1: r = -2.5, f =
// -3, r - f = 0.5, so the result is -2.
double Arrotonda(double value, double step) {
    if (step == 0) return value;
    const double r = value / step;
    const double f = std::floor(r);
    // A small tolerance keeps exact halves from falling just short through the binary
    // representation of a step such as 0.01.
    const double multiple = (r - f >= 0.5 - 1e-9) ? f + 1 : f;
    // Steps like 0.01 divide by their inverse, so 516 cents give exactly 5.16.
    const double inverse = 1.0 / step;
    // A step of 1 or more, such as 50, multiplies instead. ConvertiValuta(1, 1) gives 1936.27 / 50
    // = 38.73, which rounds up to 39 × 50 = 1950.
    if (std::abs(step) < 1 && std::abs(inverse - std::round(inverse)) < 1e-9)
        return multiple / std::round(inverse);
    return multiple * step;
}

double ConvertiValuta(double amount, int direction) {
    switch (direction) {
        case 1:
            return Arrotonda(amount * kLirePerEuro, 50);
        case 2:
            // 100000 lire / 1936.27 = 51.6457…, which gives 51.65.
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

bool confirmRowDeletion() {
    return platform::dialogs().message(QStringLiteral("Eliminare la riga selezionata?"),
                                       platform::appState().TitoloApplicazione, platform::Icon::Question,
                                       platform::Buttons::YesNo) == platform::Answer::Yes;
}

}  // namespace common
