#pragma once

#include "einvoice/invoice.h"
#include "einvoice/schemavalidator.h"

#include <QStringList>

namespace einvoice_test {

// A complete invoice of one line at 22% from a sender and to a buyer with every datum the file
// needs; tests change what they are about.
einvoice::Invoice sampleInvoice();

// The schema as the build places it in the program folder.
const einvoice::SchemaValidator& builtSchema();

// Everything the schema and the exchange system's checks find wrong with the invoice's file.
QStringList fileProblems(const einvoice::Invoice& invoice);

}  // namespace einvoice_test
