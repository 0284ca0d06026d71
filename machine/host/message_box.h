// The core's message boxes: no caption, the question-mark look. Without a
// display (the dummy video driver) the text goes to standard error instead.
#pragma once

void md_message_box(const char* text);
