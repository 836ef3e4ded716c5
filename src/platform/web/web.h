// The web page's platform pieces as the web entry and the page see them: files handed over, input fed in, the painted screen, the console's text.
#pragma once

#include <cstdint>
#include <string>

// A function the page calls, under the name it calls it by.
#define WEB_EXPORT(name) extern "C" __attribute__((export_name(name)))

// Files the page handed over, by name; DosOpen finds them there and nowhere else.
void WebFileAdd(const char* name, const uint8_t* bytes, uint32_t n);

// True while pointer or key events wait that no reading has taken yet.
bool WebInputWaiting();

// The next present converts every row, as after a new size (the page's speed figures of a whole frame).
void WebScreenForget();

// Everything the console has written since the module started, as the terminal would show it.
const std::string& WebConsoleText();
