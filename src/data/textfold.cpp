/*
 * Compares and pattern-matches text without regard to case, accented letters included. compare()
 * and like() fold both sides with Unicode case folding before working on them; compare() then
 * orders by the letters with non-spacing marks removed and breaks ties on the folded text. The
 * UTF-8 entry points first check for pure ASCII and then work on the bytes directly, lowering A-Z;
 * otherwise they decode to QString and call the UTF-16 versions. matchFolded() serves both widths
 * through its Unit template parameter.
 */
#include "data/textfold.h"

#include <QVarLengthArray>
#include <algorithm>

namespace data::textfold {

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

// NFD splits a precomposed letter into a base letter plus combining marks, so folded "à" becomes
// "a" followed by U+0300, and dropping the Mark_NonSpacing units leaves "a".
QString withoutMarks(const QString& folded) {
    const QString decomposed = folded.normalized(QString::NormalizationForm_D);
    QString base;
    base.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) base.append(c);
    }
    return base;
}

// Text of ASCII letters only, in bytes or in UTF-16 units, which compares without folding.
template <typename Unit>
bool isAscii(const Unit* text, qsizetype length) {
    return std::none_of(text, text + length, [](Unit c) { return static_cast<unsigned>(c) >= 0x80; });
}

template <typename Unit>
unsigned lowerAscii(Unit c) {
    const auto u = static_cast<unsigned>(c);
    return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}

// What compare() answers for two ASCII texts.
template <typename Unit>
int compareAscii(const Unit* a, qsizetype lengthA, const Unit* b, qsizetype lengthB) {
    // Units are compared lowered, so "B" (0x62 once lowered) sorts after "_" (0x5F). When one text
    // is a prefix of the other, the shorter sorts first: "ab" against "ABC" gives -1.
    const qsizetype common = std::min(lengthA, lengthB);
    for (qsizetype i = 0; i < common; ++i) {
        const unsigned ca = lowerAscii(a[i]);
        const unsigned cb = lowerAscii(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return (lengthA > lengthB) - (lengthA < lengthB);
}

// One pattern element of like(): a literal, a one-of-a-set or a single wildcard. The set and the
// character are folded already.
template <typename Unit>
bool matchesSet(const Unit* set, qsizetype length, unsigned c) {
    // A leading '!' inverts the answer. "x-y" is a range only when a unit follows the '-', so in
    // "a-" the '-' is literal. The scan stops at the first hit, and the result is found XOR
    // negate: set "!a-c" against 'd' gives true.
    const bool negate = length > 0 && static_cast<unsigned>(set[0]) == u'!';
    if (negate) {
        ++set;
        --length;
    }
    bool found = false;
    for (qsizetype i = 0; i < length && !found; ++i) {
        const auto unit = static_cast<unsigned>(set[i]);
        if (i + 2 < length && static_cast<unsigned>(set[i + 1]) == u'-') {
            found = unit <= c && c <= static_cast<unsigned>(set[i + 2]);
            i += 2;
        } else {
            found = unit == c;
        }
    }
    return found != negate;
}

template <typename Unit>
qsizetype indexOf(const Unit* text, qsizetype length, unsigned c, qsizetype from) {
    for (qsizetype i = from; i < length; ++i)
        if (static_cast<unsigned>(text[i]) == c) return i;
    return -1;
}

// like() over a folded pattern and text, in UTF-16 units or ASCII bytes alike. The escape is
// compared unfolded, as the user gave it. Greedy match with one backtrack point: the last run
// wildcard seen.
template <typename Unit>
bool matchFolded(const Unit* p, qsizetype pn, const Unit* t, qsizetype tn, unsigned escape, bool escaped) {
    const auto at = [](const Unit* s, qsizetype i) { return static_cast<unsigned>(s[i]); };
    // starP is the pattern position just after the last run wildcard (-1 while none has been
    // seen), and starT is the text position where that run began matching.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < tn) {
        bool advanced = false;
        if (pi < pn) {
            const unsigned c = at(p, pi);
            if (escaped && c == escape && pi + 1 < pn) {
                if (at(p, pi + 1) == at(t, ti)) {
                    pi += 2;
                    ++ti;
                    advanced = true;
                }
            } else if (c == u'*' || c == u'%') {
                // The run first matches nothing; each later failure comes back here and lets it
                // take one more text unit.
                starP = ++pi;
                starT = ti;
                continue;
            } else if (c == u'?' || c == u'_') {
                ++pi;
                ++ti;
                advanced = true;
            } else if (c == u'[' && indexOf(p, pn, u']', pi + 1) > pi + 1) {
                const qsizetype close = indexOf(p, pn, u']', pi + 1);
                if (matchesSet(p + pi + 1, close - pi - 1, at(t, ti))) {
                    pi = close + 1;
                    ++ti;
                    advanced = true;
                }
            } else if (c == at(t, ti)) {
                ++pi;
                ++ti;
                advanced = true;
            }
        }
        // Worked through: pattern "a*c" against "abc" matches 'a', records the star at (2,1),
        // fails 'c' against 'b', retries from (2,2) and matches 'c', ending with the whole pattern
        // used.
        if (!advanced) {
            if (starP < 0) return false;
            pi = starP;
            ti = ++starT;
        }
    }
    while (pi < pn && (at(p, pi) == u'*' || at(p, pi) == u'%')) ++pi;
    // Once the text is consumed, only trailing run wildcards may remain unused: "ab*%" matches
    // "ab", while "ab?" does not.
    return pi == pn;
}

}  // namespace

QString fold(QStringView text) {
    return text.toString().toCaseFolded();
}

int compare(QStringView a, QStringView b) {
    // Pure ASCII on both sides compares lowered units and skips folding. Otherwise equal folded
    // texts give 0 ("À" and "à"); then the mark-free letters decide ("à" < "b" because "a" < "b");
    // only when they tie does the folded text decide by UTF-16 value, putting "a" before "à".
    // sign() is needed because QString::compare may return any magnitude.
    if (isAscii(a.utf16(), a.size()) && isAscii(b.utf16(), b.size()))
        return compareAscii(a.utf16(), a.size(), b.utf16(), b.size());
    const QString foldedA = fold(a);
    const QString foldedB = fold(b);
    if (foldedA == foldedB) return 0;
    const int byLetters = withoutMarks(foldedA).compare(withoutMarks(foldedB));
    return byLetters != 0 ? sign(byLetters) : sign(foldedA.compare(foldedB));
}

int compareUtf8(const char* a, int lengthA, const char* b, int lengthB) {
    if (isAscii(a, lengthA) && isAscii(b, lengthB)) return compareAscii(a, lengthA, b, lengthB);
    return compare(QString::fromUtf8(a, lengthA), QString::fromUtf8(b, lengthB));
}

bool like(QStringView pattern, QStringView text, QChar escape) {
    const QString p = fold(pattern);
    const QString t = fold(text);
    return matchFolded(p.utf16(), p.size(), t.utf16(), t.size(), escape.unicode(), !escape.isNull());
}

bool likeUtf8(const char* pattern, int patternLength, const char* text, int textLength, QChar escape) {
    if (!isAscii(pattern, patternLength) || !isAscii(text, textLength) || escape.unicode() >= 0x80)
        return like(QString::fromUtf8(pattern, patternLength), QString::fromUtf8(text, textLength), escape);
    // Folding ASCII is lowering its capitals.
    QVarLengthArray<char, 256> p(patternLength);
    // Up to 256 bytes per text stay on the stack; longer texts make QVarLengthArray allocate.
    QVarLengthArray<char, 256> t(textLength);
    for (int i = 0; i < patternLength; ++i) p[i] = static_cast<char>(lowerAscii(pattern[i]));
    for (int i = 0; i < textLength; ++i) t[i] = static_cast<char>(lowerAscii(text[i]));
    return matchFolded(p.constData(), patternLength, t.constData(), textLength, escape.unicode(),
                       !escape.isNull());
}

}  // namespace data::textfold
