// The security page: main page 0, the first of the carousel. A lock picture
// with the security line (secured, not secured, or the last alarm's time),
// a window picture with the windows line, and two rows that open the
// security details (state 16) and the windows and sunroof page (state 17).
#pragma once

// Page-relative y of the security line: one line, or two.
constexpr int SECURITYLABEL_1LINE_Y = 85;
constexpr int SECURITYLABEL_2LINES_Y = 75;
