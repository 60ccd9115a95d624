#pragma once

// The distributor's own contact details: the number on the About window and
// the page that ContactButton opens. These are neutral placeholders; a
// distributor puts its own details here (UTF-8 text, an http(s) address).
inline constexpr char kMakerContactNumber[] = "联系方式（占位）";
inline constexpr char kMakerContactPage[] = "https://example.com/quenlo-contact-placeholder";
