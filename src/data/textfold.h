#pragma once

#include <QString>
#include <QStringView>

// Text comparison as the program's data wants it: without regard to case, accented letters
// included. The engine itself folds only ASCII, so the collation, like() and the name catalogue
// all go through these.
namespace data::textfold {

// The key two names or texts are equal under: Unicode case folding.
QString fold(QStringView text);

// Orders by the letters without accents first and by the folded text second, so "a" < "À" < "b"
// while "À" equals "à". Returns <0, 0 or >0.
int compare(QStringView a, QStringView b);
// The same on UTF-8 bytes, with a fast path for pure ASCII (the engine's collation callback).
int compareUtf8(const char* a, int lengthA, const char* b, int lengthB);

// The dialect's pattern match: * and % any run, ? and _ one character, [abc] [a-z] [!abc] one of a
// set, escape (when not null) makes the next pattern character literal. Case is ignored.
bool like(QStringView pattern, QStringView text, QChar escape = QChar());
// The same on UTF-8 bytes (the engine's like()): when both texts are ASCII it matches the bytes
// without building any text.
bool likeUtf8(const char* pattern, int patternLength, const char* text, int textLength,
              QChar escape = QChar());

}  // namespace data::textfold
