#include "data/textfold.h"

#include <algorithm>

namespace data::textfold {

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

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
    const qsizetype common = std::min(lengthA, lengthB);
    for (qsizetype i = 0; i < common; ++i) {
        const unsigned ca = lowerAscii(a[i]);
        const unsigned cb = lowerAscii(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return (lengthA > lengthB) - (lengthA < lengthB);
}

// One pattern element of like(): a literal, a one-of-a-set or a single wildcard.
bool matchesSet(QStringView set, QChar c) {
    bool negate = !set.isEmpty() && set.front() == u'!';
    if (negate) set = set.mid(1);
    bool found = false;
    for (qsizetype i = 0; i < set.size() && !found; ++i) {
        if (i + 2 < set.size() && set[i + 1] == u'-') {
            found = set[i] <= c && c <= set[i + 2];
            i += 2;
        } else {
            found = set[i] == c;
        }
    }
    return found != negate;
}

}  // namespace

QString fold(QStringView text) {
    return text.toString().toCaseFolded();
}

int compare(QStringView a, QStringView b) {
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
    // Greedy match with one backtrack point: the last run wildcard seen.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        bool advanced = false;
        if (pi < p.size()) {
            const QChar c = p[pi];
            if (!escape.isNull() && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    advanced = true;
                }
            } else if (c == u'*' || c == u'%') {
                starP = ++pi;
                starT = ti;
                continue;
            } else if (c == u'?' || c == u'_') {
                ++pi;
                ++ti;
                advanced = true;
            } else if (c == u'[' && p.indexOf(u']', pi + 1) > pi + 1) {
                const qsizetype close = p.indexOf(u']', pi + 1);
                if (matchesSet(QStringView(p).mid(pi + 1, close - pi - 1), t[ti])) {
                    pi = close + 1;
                    ++ti;
                    advanced = true;
                }
            } else if (c == t[ti]) {
                ++pi;
                ++ti;
                advanced = true;
            }
        }
        if (!advanced) {
            if (starP < 0) return false;
            pi = starP;
            ti = ++starT;
        }
    }
    while (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%')) ++pi;
    return pi == p.size();
}

}  // namespace data::textfold
