/*
 * Checks that registry::documentsOfCustomer counts a customer's documents across invoices,
 * delivery notes, quotes and credit notes, and that registry::checkCustomerDeletable refuses to
 * delete a customer any document names, with a message that gives the count.
 */
#include "registry/customerusage.h"

#include "data/database.h"
#include "platform/error.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>

using testing_support::ProgramFolderFixture;

TEST(CustomerUsage, CountsEveryKindOfDocumentAndRefusesTheDeletion) {
    ProgramFolderFixture folder;
    auto db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb")));
    // In the new database the two customers receive counters 1 and 2, which the inserts and the
    // checks below use directly.
    db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione) values ('Rossi'), ('Bianchi')"));
    db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Codice_Cliente) values ('05-00001', 1)"));
    db->execute(QStringLiteral("insert into DDT (fat_Numero, fat_Codice_Cliente) values ('05-00001', 1)"));
    db->execute(QStringLiteral("insert into Preventivo (fat_Numero, fat_Codice_Cliente) values (1, 1)"));
    db->execute(
        QStringLiteral("insert into NotaCredito (fat_Numero, fat_Codice_Cliente) values ('05-00001', 1)"));
    db->execute(
        QStringLiteral("insert into NotaCredito (fat_Numero, fat_Codice_Cliente) values ('05-00002', 1)"));

    // Customer 1 has one invoice, one delivery note, one quote and two credit notes: 5 documents.
    EXPECT_EQ(registry::documentsOfCustomer(*db, 1), 5);
    EXPECT_EQ(registry::documentsOfCustomer(*db, 2), 0);
    EXPECT_NO_THROW(registry::checkCustomerDeletable(*db, 2));
    try {
        registry::checkCustomerDeletable(*db, 1);
        FAIL() << "a customer named by documents was allowed to go";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Impossibile cancellare l'anagrafica: è usata da 5 documenti."));
    }

    // A single invoice is enough to block the deletion, and the message then says "1 documento" in
    // the singular.
    db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Codice_Cliente) values ('05-00002', 2)"));
    try {
        registry::checkCustomerDeletable(*db, 2);
        FAIL() << "a customer named by an invoice was allowed to go";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Impossibile cancellare l'anagrafica: è usata da 1 documento."));
    }
}
