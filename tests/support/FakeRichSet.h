#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A practice set richer and less tidy than the large and heavy ones, as a
// real bank sends it: 150 questions whose materials come in uneven
// stretches (one to five questions a material, several materials back to
// back, plain runs of one to six questions), materials of 1,500 to 9,000
// characters with tables (spanned cells, a table inside a table), figures
// as grainy as scans, formula images beside the text, options that carry
// markup of their own, analyses whose markup arrives escaped, a 15,000-
// character stem, and hostile markup in stems, materials and options:
// scripts, frames, inline handlers, a refresh, forms, a base address,
// style sheets that fight the page's, text pasted from a word processor,
// tags left open or closed too often, an unbroken 3,000-character word,
// images that are missing or declared far too wide, and material ids
// written with blanks around them. Built in code (the same set on every
// call) in the service's wire form; the fake service serves its images.
namespace FakeRichSet {

inline constexpr int questionCount = 150;
inline constexpr int figureWidth = 640;
inline constexpr int figureHeight = 360;
inline constexpr auto figurePathPrefix = "/rich/figures/";
inline constexpr int formulaWidth = 60;
inline constexpr int formulaHeight = 26;
inline constexpr auto formulaPathPrefix = "/rich/formulas/";
// Referred to by some stems, never served.
inline constexpr auto missingPathPrefix = "/rich/missing/";
inline constexpr int longStemIndex = 40;
inline constexpr int longStemCharacters = 15000;

// The material (its index in materialsList) of each question, -1 for a
// plain one: the stretches the set comes in.
[[nodiscard]] QList<int> materialOfQuestions();
[[nodiscard]] int materialCount();

// {"materialsList": [...], "questionList": [...]}; images are addressed
// under imageBase (the fake service's base address).
[[nodiscard]] QJsonObject questionModel(const QUrl &imageBase);

// The PNG image at a path of this set's images, or nothing for any other.
[[nodiscard]] std::optional<QByteArray> figure(const QString &path);

} // namespace FakeRichSet
