#pragma once

#include <QString>

namespace registry {

// A document editor that can send the user to the registry editor for a new customer and receive
// that customer back. The registry editor looks the invoice editor up among the open screens and
// talks to it only through this interface.
class CustomerRequester {
public:
    virtual ~CustomerRequester() = default;

    // True while the editor is opening the registry editor for a new customer.
    virtual bool blnRichiamata() const = 0;
    virtual void setBlnRichiamata(bool value) = 0;
    // The registry editor hands the new customer's code back: the editor puts the focus on its
    // customer name field and writes the code into its customer-code field, which shows the name.
    virtual void receiveCustomer(const QString& code) = 0;
};

}  // namespace registry
