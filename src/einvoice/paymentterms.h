#pragma once

#include "common/paymentterms.h"

namespace einvoice {

using common::Instalment;
using common::instalments;
using common::paymentDays;
using common::PaymentTerms;

}  // namespace einvoice
