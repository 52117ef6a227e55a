/*
 * Holds the program's single AppState, made on first use and shared by every caller.
 */
#include "platform/appstate.h"

namespace platform {

AppState& appState() {
    static AppState state;
    return state;
}

}  // namespace platform
