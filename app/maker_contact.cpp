#include "app/maker_contact.h"

#include "app/document_opened.h"
#include "app/side_commands.h"
#include "app/ui_operations.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Leading and trailing white space dropped, each inner run made one space.
std::string Simplified(const std::string& text) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    if (IsBlank(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
  }
  return true;
}

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '[' || c == ']' || c == ':' || c == '%';
}

}  // namespace

bool IsWebAddress(const std::string& text) {
  size_t rest = 0;
  for (const char* scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(text, scheme)) rest = std::char_traits<char>::length(scheme);
  }
  if (rest == 0) return false;
  for (unsigned char c : text) {
    // Bytes of 0x80 and up are the ANSI text of a path or query: allowed.
    if (c <= ' ' || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' ||
        c == '`' || c == '^' || c == '{' || c == '}' || c == '|')
      return false;
  }
  // The host runs up to the path, query or fragment, and may not be empty
  // (http:///x) or hold a user's name (the @ form hides the real host).
  const size_t host_end = text.find_first_of("/?#", rest);
  const std::string host = text.substr(rest, host_end - rest);
  if (host.empty() || host[0] == ':') return false;
  for (char c : host) {
    if (!IsHostCharacter(c)) return false;
  }
  return true;
}

MakerContact ReadMakerContact() {
  MakerContact contact;
  contact.number = Simplified(ReadContactSetting("number"));
  const std::string page = Simplified(ReadContactSetting("page"));
  if (IsWebAddress(page)) contact.page = page;
  return contact;
}

void ContactCommand() {
  // Until a distributor fills in its page, the instructions answer: they end
  // with how to give feedback.
  const std::string page = ReadMakerContact().page;
  if (page.empty()) {
    InstructionsCommand();
    return;
  }
  OpenForUser(page, [page] { SetStatusText(PageNotOpenedStatusText(page)); });
}
