#pragma once
// What a document or page step answers when no document is open, for every
// provider that prints or writes PDF files.

inline constexpr char NoDocumentToStartPage[] = "The printer has no document to start a page in.";
inline constexpr char NoDocumentToEndPage[] = "The printer has no document to end a page in.";
inline constexpr char NoDocumentToEnd[] = "The printer has no document to end.";
