/*
 * Checks the fontconfig side of font quality: FontRequestPattern turns a font description into a
 * request pattern, and GetAntiAliasedFont and GetNonAntiAliasedFont must return a matched pattern
 * carrying the antialias setting asked for. The small readers take the first value of one
 * property, giving nullopt when it is absent or of another type. Tests that need installed fonts
 * first look for a suitable family and skip without one, and TScopedAntialiasRule swaps in a
 * configuration pushing antialiasing the other way.
 */
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "util/font_quality.h"

namespace vorlane {
namespace {

// Fontconfig keeps its configuration until FcFini; without it LeakSanitizer
// reports that memory at exit.
class TFontconfigEnvironment : public testing::Environment {
public:
    void TearDown() override { FcFini(); }
};
// gtest takes ownership of the environment; the variable exists only so registration runs during
// static initialisation.
[[maybe_unused]] testing::Environment* const kFontconfigEnvironment =
    testing::AddGlobalTestEnvironment(new TFontconfigEnvironment);

std::optional<std::string> StringOf(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch) return std::nullopt;
    // The string is copied because the pointer points into the pattern.
    return std::string(reinterpret_cast<const char*>(value));
}

std::optional<int> IntegerOf(FcPattern* p, const char* object) {
    int value = 0;
    if (FcPatternGetInteger(p, object, 0, &value) != FcResultMatch) return std::nullopt;
    return value;
}

std::optional<double> DoubleOf(FcPattern* p, const char* object) {
    double value = 0;
    if (FcPatternGetDouble(p, object, 0, &value) != FcResultMatch) return std::nullopt;
    return value;
}

std::optional<bool> BoolOf(FcPattern* p, const char* object) {
    FcBool value = FcFalse;
    if (FcPatternGetBool(p, object, 0, &value) != FcResultMatch) return std::nullopt;
    return value != FcFalse;
}

TEST(FontQuality, RequestCarriesTheFontDescription) {
    // Height -12 asks for 12 pixels, Shift-JIS adds the language ja, fixed pitch gives monospace
    // spacing and the second argument sets antialias.
    const TFontHandle request = FontRequestPattern(
        {.Name = "Noto Sans", .Height = -12, .Style = fsBold | fsItalic | fsUnderline, .Charset = SHIFTJIS_CHARSET,
         .Pitch = fpFixed},
        true);
    ASSERT_TRUE(request);
    EXPECT_EQ(StringOf(request.get(), FC_FAMILY), "Noto Sans");
    EXPECT_EQ(DoubleOf(request.get(), FC_PIXEL_SIZE), 12.0);
    EXPECT_EQ(IntegerOf(request.get(), FC_WEIGHT), FC_WEIGHT_BOLD);
    EXPECT_EQ(IntegerOf(request.get(), FC_SLANT), FC_SLANT_ITALIC);
    EXPECT_EQ(StringOf(request.get(), FC_LANG), "ja");
    EXPECT_EQ(IntegerOf(request.get(), FC_SPACING), FC_MONO);
    EXPECT_EQ(BoolOf(request.get(), FC_ANTIALIAS), true);

    // A positive height is taken as is; without style, charset or a true second argument the
    // pattern asks for regular, roman, no language and no antialiasing.
    const TFontHandle plain = FontRequestPattern({.Name = "Noto Sans", .Height = 16, .Pitch = fpVariable}, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(DoubleOf(plain.get(), FC_PIXEL_SIZE), 16.0);
    EXPECT_EQ(IntegerOf(plain.get(), FC_WEIGHT), FC_WEIGHT_REGULAR);
    EXPECT_EQ(IntegerOf(plain.get(), FC_SLANT), FC_SLANT_ROMAN);
    EXPECT_EQ(StringOf(plain.get(), FC_LANG), std::nullopt);
    EXPECT_EQ(IntegerOf(plain.get(), FC_SPACING), FC_PROPORTIONAL);
    EXPECT_EQ(BoolOf(plain.get(), FC_ANTIALIAS), false);

    // Height 0 sets no pixel size, and a pitch left unset sets no spacing.
    const TFontHandle unsized = FontRequestPattern({.Height = 0}, true);
    ASSERT_TRUE(unsized);
    EXPECT_EQ(DoubleOf(unsized.get(), FC_PIXEL_SIZE), std::nullopt);
    EXPECT_EQ(IntegerOf(unsized.get(), FC_SPACING), std::nullopt);
}

TEST(FontQuality, DefaultInAnyCaseAsksForTheGuiFace) {
    const struct {
        const char* Name;
        const char* Face;
    } cases[] = {
        {"Default", "MS UI Gothic"},
        {"DEFAULT", "MS UI Gothic"},
        {"dEfAuLt", "MS UI Gothic"},
        {"Defaults", "Defaults"},
        {"Default ", "Default "},
        {"", ""},
        {"ＭＳ ゴシック", "ＭＳ ゴシック"},
    };
    // Only the whole word, in any letter case, is replaced; a trailing space or extra letter, the
    // empty name and full-width names pass through as the family.
    for (const auto& c : cases) {
        const TFontHandle request = FontRequestPattern({.Name = c.Name}, true);
        ASSERT_TRUE(request) << c.Name;
        EXPECT_EQ(StringOf(request.get(), FC_FAMILY), c.Face) << c.Name;
    }
}

struct TFontSetDestroy {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct TObjectSetDestroy {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};

// An installed scalable family with an upright regular face and a bold
// slanted one, so both requests below have an exact answer.
std::optional<std::string> FindStyledFamily() {
    // An empty pattern matches every font, and the object set limits each listed font to the four
    // properties read below.
    const TFontHandle all(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, TObjectSetDestroy> objects(
        FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_SCALABLE, nullptr));
    const std::unique_ptr<FcFontSet, TFontSetDestroy> fonts(FcFontList(nullptr, all.get(), objects.get()));
    if (!fonts) return std::nullopt;
    std::map<std::string, int> faces;  // bit 0: regular upright, bit 1: bold slanted
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* const font = fonts->fonts[i];
        const auto family = StringOf(font, FC_FAMILY);
        const auto weight = IntegerOf(font, FC_WEIGHT);
        const auto slant = IntegerOf(font, FC_SLANT);
        // Comparing with true skips both non-scalable fonts and those with no scalable property.
        if (!family || !weight || !slant || BoolOf(font, FC_SCALABLE) != true) continue;
        if (*weight == FC_WEIGHT_REGULAR && *slant == FC_SLANT_ROMAN) faces[*family] |= 1;
        // Bold slanted means at least bold and at least italic, so heavier weights and oblique
        // faces count too.
        if (*weight >= FC_WEIGHT_BOLD && *slant >= FC_SLANT_ITALIC) faces[*family] |= 2;
    }
    for (const auto& [family, found] : faces) {
        // std::map iterates by family name, so the same font set always gives the same choice.
        if (found == 3) return family;
    }
    return std::nullopt;
}

TEST(FontQuality, MatchedFontCarriesSizeStyleAndQuality) {
    const std::optional<std::string> family = FindStyledFamily();
    if (!family) GTEST_SKIP() << "fontconfig has no scalable family with regular and bold slanted faces";

    const TFontHandle bold = GetAntiAliasedFont({.Name = *family, .Height = -20, .Style = fsBold | fsItalic});
    ASSERT_TRUE(bold);
    EXPECT_EQ(StringOf(bold.get(), FC_FAMILY), *family);
    EXPECT_EQ(DoubleOf(bold.get(), FC_PIXEL_SIZE), 20.0);
    // The matched font may be heavier or more slanted than asked, so these are lower bounds;
    // value_or(0) makes a missing property fail.
    EXPECT_GE(IntegerOf(bold.get(), FC_WEIGHT).value_or(0), FC_WEIGHT_BOLD);
    EXPECT_GE(IntegerOf(bold.get(), FC_SLANT).value_or(0), FC_SLANT_ITALIC);
    EXPECT_EQ(BoolOf(bold.get(), FC_ANTIALIAS), true);

    const TFontHandle plain = GetNonAntiAliasedFont({.Name = *family, .Height = 14});
    ASSERT_TRUE(plain);
    EXPECT_EQ(StringOf(plain.get(), FC_FAMILY), *family);
    EXPECT_EQ(DoubleOf(plain.get(), FC_PIXEL_SIZE), 14.0);
    EXPECT_EQ(IntegerOf(plain.get(), FC_WEIGHT), FC_WEIGHT_REGULAR);
    EXPECT_EQ(IntegerOf(plain.get(), FC_SLANT), FC_SLANT_ROMAN);
    EXPECT_EQ(BoolOf(plain.get(), FC_ANTIALIAS), false);
}

// Makes the current configuration the system's plus one rule that assigns
// antialias to every matched font, as a user's configuration may.
class TScopedAntialiasRule {
public:
    // The new configuration comes from the system's files plus the rule;
    // FcConfigReference(nullptr) holds the current one so it can be put back, and ours becomes
    // current only if everything loaded.
    explicit TScopedAntialiasRule(bool antialias) : FConfig(FcInitLoadConfigAndFonts()) {
        const std::string rule = std::string("<?xml version=\"1.0\"?><fontconfig><match target=\"font\">") +
                                 "<edit name=\"antialias\" mode=\"assign\"><bool>" + (antialias ? "true" : "false") +
                                 "</bool></edit></match></fontconfig>";
        Loaded = FConfig && FcConfigParseAndLoadFromMemory(FConfig, reinterpret_cast<const FcChar8*>(rule.c_str()), FcTrue);
        FPrevious = FcConfigReference(nullptr);
        if (Loaded) FcConfigSetCurrent(FConfig);
    }
    ~TScopedAntialiasRule() {
        // The previous configuration is current again before ours is destroyed.
        FcConfigSetCurrent(FPrevious);
        FcConfigDestroy(FPrevious);
        if (FConfig) FcConfigDestroy(FConfig);
    }
    TScopedAntialiasRule(const TScopedAntialiasRule&) = delete;
    TScopedAntialiasRule& operator=(const TScopedAntialiasRule&) = delete;

    bool Loaded = false;

private:
    FcConfig* FConfig;
    FcConfig* FPrevious = nullptr;
};

TEST(FontQuality, QualityAskedForWinsOverTheConfiguration) {
    for (const bool asked : {false, true}) {
        // The rule assigns the opposite of what is asked, so an antialias value matching the
        // request shows the request won.
        TScopedAntialiasRule rule(!asked);
        ASSERT_TRUE(rule.Loaded);
        const TFontHandle font = asked ? GetAntiAliasedFont({.Height = 12}) : GetNonAntiAliasedFont({.Height = 12});
        // No name is given, so any installed font can answer; having none skips the test.
        if (!font) GTEST_SKIP() << "fontconfig has no fonts";
        EXPECT_EQ(BoolOf(font.get(), FC_ANTIALIAS), asked);
    }
}

}  // namespace
}  // namespace vorlane
