#pragma once

namespace window {

// The reader's own choices, kept per user in the user's settings file (INI form, in the user's
// configuration folder; %APPDATA% on Windows). Never in help.txt and never beside the executable,
// so that one reader's size does not travel with the document to the next reader.
namespace ReaderSettings {

// The zoom in percent; 100 where none was kept or the kept value is no zoom step.
int zoomPercent();
// Keeps the zoom; a failure to write leaves the reader's file as it was and is not reported.
void setZoomPercent(int percent);
// Whether the reader asked for high contrast in the file ("highContrast=true"), for desktops that
// do not say it themselves.
bool highContrast();

} // namespace ReaderSettings
} // namespace window
