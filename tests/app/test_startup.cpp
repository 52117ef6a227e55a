#include "app/startup.h"

#include "data/database.h"
#include "data/dberror.h"
#include "platform/appstate.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>
#include <QFile>

using testing_support::ProgramFolderFixture;

TEST(Startup, CreatesTheDatabaseAndReadsBothFlags) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    EXPECT_EQ(platform::appState().PathDatabase, folder.file(QStringLiteral("fatturazione.mdb")));
    EXPECT_TRUE(QFile::exists(platform::appState().PathDatabase));
    EXPECT_FALSE(platform::appState().StampaIntestazione);
    EXPECT_FALSE(platform::appState().StampaBanca);

    auto db = data::Database::open(platform::appState().PathDatabase);
    db->execute(QStringLiteral("update Impostazione set imp_Stampa_Intestazione = -1"));
    db->close();
    app::InizializzaStato();
    EXPECT_TRUE(platform::appState().StampaIntestazione);
    EXPECT_FALSE(platform::appState().StampaBanca);
}

TEST(Startup, EmptySettingsTableGivesFalseFlags) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    auto db = data::Database::open(platform::appState().PathDatabase);
    db->execute(QStringLiteral("delete from Impostazione"));
    db->close();
    EXPECT_FALSE(app::LeggiStampaIntestazione());
    EXPECT_FALSE(app::LeggiStampaBanca());
}

TEST(Startup, RefusesAForeignFileAndLeavesItUntouched) {
    ProgramFolderFixture folder;
    const QString path = folder.file(QStringLiteral("fatturazione.mdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Standard Jet DB\0 not really", 27);
    f.close();
    EXPECT_THROW(app::InizializzaStato(), data::DbError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Standard Jet DB\0 not really", 27));
}
