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

unsigned char lowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool isAscii(const char* text, int length) {
    return std::none_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) & 0x80; });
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
    const QString foldedA = fold(a);
    const QString foldedB = fold(b);
    if (foldedA == foldedB) return 0;
    const int byLetters = withoutMarks(foldedA).compare(withoutMarks(foldedB));
    return byLetters != 0 ? sign(byLetters) : sign(foldedA.compare(foldedB));
}

int compareUtf8(const char* a, int lengthA, const char* b, int lengthB) {
    if (isAscii(a, lengthA) && isAscii(b, lengthB)) {
        const int common = std::min(lengthA, lengthB);
        for (int i = 0; i < common; ++i) {
            const unsigned char ca = lowerAscii(static_cast<unsigned char>(a[i]));
            const unsigned char cb = lowerAscii(static_cast<unsigned char>(b[i]));
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        return sign(lengthA - lengthB);
    }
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
