#pragma once
// Reads a small XML file of the board's own (UNDO.xml, TRAYS.xml) and finds
// its root element: false with `error` saying which when the text is not
// well-formed or has another root.
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace snapfit {

inline bool LoadXmlRoot(std::string_view text, const char* rootName, pugi::xml_document& doc,
                        pugi::xml_node& root, std::string& error) {
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    error = std::string("not well-formed XML (") + parsed.description() + ")";
    return false;
  }
  root = doc.child(rootName);
  if (!root) {
    error = std::string("no <") + rootName + "> root";
    return false;
  }
  return true;
}

}  // namespace snapfit
