/*
 * Registers on a connection a collation and a like() that both work on UTF-8 bytes through
 * textfold, plus year(), month() and day(), which read fixed digit positions of ISO date text.
 * Each callback takes its text with the byte length the engine gives. When an argument is null or
 * malformed it sets no result, which SQL reads as null.
 */
#include "data/sqlite/functions.h"

#include "data/dialect.h"
#include "data/textfold.h"

#include <sqlite3.h>
#include <QString>

namespace data::sqlfunctions {

namespace {

// The engine passes byte lengths, not terminated strings, so both lengths go through to the
// comparison.
int collate(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return textfold::compareUtf8(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

QString text(sqlite3_value* value) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
}

// The engine calls like(pattern, text[, escape]) for "text like pattern".
void like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // Any null argument, the escape included, leaves the result unset.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;  // a null result
    }
    QChar escape;
    if (argc == 3) {
        const QString escapeText = text(argv[2]);
        // size() counts UTF-16 units, so a character outside the basic plane is refused as well.
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText.front();
    }
    const auto bytes = [&](int i) { return reinterpret_cast<const char*>(sqlite3_value_text(argv[i])); };
    const char* pattern = bytes(0);
    const int patternLength = sqlite3_value_bytes(argv[0]);
    const char* subject = bytes(1);
    const int subjectLength = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(context,
                       textfold::likeUtf8(pattern, patternLength, subject, subjectLength, escape) ? 1 : 0);
}

// Dates are ISO text "YYYY-MM-DD[ HH:MM:SS]"; anything else gives null.
template <int Offset, int Length>
void datePart(sqlite3_context* context, int, sqlite3_value** argv) {
    // At least 10 bytes make every index read below, up to 9, fall inside the text.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || sqlite3_value_bytes(argv[0]) < 10) return;
    const auto* date = sqlite3_value_text(argv[0]);
    if (date[4] != '-' || date[7] != '-') return;
    int result = 0;
    // month reads bytes 5 and 6: "03" there gives 0*10+3 = 3.
    for (int i = Offset; i < Offset + Length; ++i) {
        if (date[i] < '0' || date[i] > '9') return;
        result = result * 10 + (date[i] - '0');
    }
    sqlite3_result_int(context, result);
}

}  // namespace

void registerAll(sqlite3* db) {
    // DETERMINISTIC tells the engine that equal arguments give equal results, so it may use these
    // functions in index expressions.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation_v2(db, kProgramCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, like, nullptr, nullptr, nullptr);
    // Both arities share one callback, which tells an escape apart by argc.
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "year", 1, flags, nullptr, datePart<0, 4>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "month", 1, flags, nullptr, datePart<5, 2>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "day", 1, flags, nullptr, datePart<8, 2>, nullptr, nullptr, nullptr);
}

}  // namespace data::sqlfunctions
