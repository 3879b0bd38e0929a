#pragma once

namespace kestrel {

// The locale every window program of the trainer runs with, set right after
// the application object is made: numbers with a decimal point whatever the
// environment says (every "%.1f" and number parse needs one), and Qt's own
// texts (calendars, standard buttons) in Traditional Chinese.
void SetProgramLocale();

}  // namespace kestrel
