// The alarm information: sub-page 18, opened from the alarm row of the
// security details. Which sensor set the last alarm off and when, as one
// paragraph under a headline.
#pragma once

// Headline and paragraph texts from the language; under the page mutex.
void setup_labels(void);
// The paragraph from the alarm record.
void update_labels(void);
