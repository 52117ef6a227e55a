#pragma once

#include <QVariant>

namespace data {
class Database;
}

namespace registry {

// How many documents (invoices, delivery notes, quotes and credit notes) name the customer.
int documentsOfCustomer(data::Database& database, const QVariant& code);

// Refuses with platform::Error the deletion of a customer that documents name: they would be left
// pointing at no one, and their prints and searches would lose the name.
void checkCustomerDeletable(data::Database& database, const QVariant& code);

}  // namespace registry
