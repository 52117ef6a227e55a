/*
 * Looks an article up by its code in the main database and fills a document line from it.
 * completeFromArticleCode calls the lookup only for a line that has a code and an empty
 * description.
 */
#include "documents/articlecode.h"

#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentstore.h"
#include "documents/linerules.h"
#include "documents/numbertext.h"

namespace documents {

bool CaricaArticolo(const DocumentKind& kind, LineCells& line, const QString& code) {
    const auto article = openMainDatabase()->openRecordset(
        QStringLiteral("select art_Descrizione from Articoli where art_Codice = ?"), {code});
    // No matching article: the line is left untouched.
    if (article->isEmpty()) return false;
    fillFromArticle(kind, line, code, article->value(QStringLiteral("art_Descrizione")).toString());
    return true;
}

void completeFromArticleCode(const DocumentKind& kind, LineCells& line) {
    const QString code = cellText(line.value(LineColumn::ArticleCode));
    // A typed description is kept; the lookup's answer is ignored, so an unknown code leaves the
    // line as it is.
    if (!code.isEmpty() && cellText(line.value(LineColumn::Description)).isEmpty())
        CaricaArticolo(kind, line, code);
}

}  // namespace documents
