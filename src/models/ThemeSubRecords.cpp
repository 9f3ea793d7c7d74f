/*
 * Converts the records nested in a theme to and from JSON, each through a fromJson and a toJson
 * that name the same keys. Keys read with required fail the record when absent, while a missing
 * optional one stays empty or gets a substitute: a new id, an empty path or an empty list.
 * Substituted members are written with required, so a record that is read and written again can
 * hold more keys than its source did.
 */
#include "models/ThemeSubRecords.h"

#include "platform/Crypto.h"

namespace mevo {
namespace {

// An id that a designer's file left out is made up on reading; it reaches the file only
// when the theme is saved again. An empty id is kept as it is.
std::string idOrNew(const wire::ObjectReader& in) {
    // Made-up ids differ on each read, so a record without an id compares unequal between two
    // reads of the same file.
    auto id = in.optional<std::string>("id");
    return id ? std::move(*id) : randomUuid();
}

}  // namespace

ThemeBundleComponent ThemeBundleComponent::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Nothing here ties packagePlu to choices: a component with both, or with neither, is read as
    // it stands. The values are placed by position, so their order has to follow the struct's
    // members.
    return {idOrNew(in), in.optional<std::string>("packagePlu"), in.optional<std::vector<std::string>>("choices"),
            in.optional<std::string>("title")};
}

nlohmann::json ThemeBundleComponent::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .optional("packagePlu", packagePlu)
        .optional("choices", choices)
        .optional("title", title)
        .take();
}

ThemePackageBundle ThemePackageBundle::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    auto id = idOrNew(in);
    auto plu = in.required<std::string>("plu");
    auto name = in.required<std::string>("name");
    auto components = in.optional<std::vector<ThemeBundleComponent>>("components");
    // The list is moved out of the optional rather than copied; without one, the bundle gets an
    // empty vector, which toJson still writes under "components".
    return {std::move(id), std::move(plu), std::move(name), components ? std::move(*components) : std::vector<ThemeBundleComponent>{}};
}

nlohmann::json ThemePackageBundle::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("plu", plu)
        .required("name", name)
        .required("components", components)
        .take();
}

// Starts from a default option and assigns by name. Several members share the type
// std::optional<std::string>, and a slip in a positional list would compile unnoticed.
ThemeTemplateOption ThemeTemplateOption::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    ThemeTemplateOption option;
    option.id = idOrNew(in);
    option.path = in.optional<std::string>("path").value_or("");
    option.label = in.optional<std::string>("label");
    option.detail = in.optional<std::string>("detail");
    option.backgroundsEnabled = in.optional<bool>("backgroundsEnabled");
    option.printTemplate = in.optional<std::string>("printTemplate");
    option.printPlu = in.optional<std::string>("printPlu");
    return option;
}

// An id made up by idOrNew is written here like one from the file, so it stays the same from the
// first save on.
nlohmann::json ThemeTemplateOption::toJson() const {
    return wire::ObjectWriter()
        .required("id", id)
        .required("path", path)
        .optional("label", label)
        .optional("detail", detail)
        .optional("backgroundsEnabled", backgroundsEnabled)
        .optional("printTemplate", printTemplate)
        .optional("printPlu", printPlu)
        .take();
}

// Only withLogo and without are required. The flags stay std::optional<bool>, which keeps a key
// that was left out apart from one set to false, and toJson is handed that same difference.
ThemeTemplatePair ThemeTemplatePair::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    ThemeTemplatePair pair;
    pair.withLogo = in.required<std::string>("withLogo");
    pair.without = in.required<std::string>("without");
    pair.basePlu = in.optional<std::string>("basePlu");
    pair.logoPlu = in.optional<std::string>("logoPlu");
    pair.showToggle = in.optional<bool>("showToggle");
    pair.fixedWithLogo = in.optional<bool>("fixedWithLogo");
    pair.optionTemplates = in.optional<std::vector<std::string>>("optionTemplates");
    pair.optionDetails = in.optional<std::vector<ThemeTemplateOption>>("optionDetails");
    pair.backgroundsEnabled = in.optional<bool>("backgroundsEnabled");
    pair.printWithLogo = in.optional<std::string>("printWithLogo");
    pair.printWithout = in.optional<std::string>("printWithout");
    pair.printPlu = in.optional<std::string>("printPlu");
    pair.basePluAlias = in.optional<std::string>("basePluAlias");
    return pair;
}

// optionTemplates and optionDetails are written independently; neither is derived from the other
// or checked against it.
nlohmann::json ThemeTemplatePair::toJson() const {
    return wire::ObjectWriter()
        .required("withLogo", withLogo)
        .required("without", without)
        .optional("basePlu", basePlu)
        .optional("logoPlu", logoPlu)
        .optional("showToggle", showToggle)
        .optional("fixedWithLogo", fixedWithLogo)
        .optional("optionTemplates", optionTemplates)
        .optional("optionDetails", optionDetails)
        .optional("backgroundsEnabled", backgroundsEnabled)
        .optional("printWithLogo", printWithLogo)
        .optional("printWithout", printWithout)
        .optional("printPlu", printPlu)
        .optional("basePluAlias", basePluAlias)
        .take();
}

// The price default of 0 serves a tier built in code only; a tier in a file has to state its
// price.
ThemeBackgroundTier ThemeBackgroundTier::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    auto name = in.required<std::string>("name");
    return {std::move(name), in.required<double>("price")};
}

nlohmann::json ThemeBackgroundTier::toJson() const {
    return wire::ObjectWriter().required("name", name).required("price", price).take();
}

// es and fr are read separately, so an image may have one translation without the other.
ThemeScreenImage ThemeScreenImage::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    auto file = in.required<std::string>("file");
    auto es = in.optional<std::string>("es");
    return {std::move(file), std::move(es), in.optional<std::string>("fr")};
}

nlohmann::json ThemeScreenImage::toJson() const {
    return wire::ObjectWriter().required("file", file).optional("es", es).optional("fr", fr).take();
}

// With no required key, an empty object reads as a style without overrides. Colour texts are kept
// as they stand and do not pass through colorFromHex here, so a malformed colour is carried along
// to the next save.
ThemeSlotStyle ThemeSlotStyle::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    ThemeSlotStyle style;
    style.text = in.optional<std::string>("text");
    style.textSize = in.optional<double>("textSize");
    style.textColor = in.optional<std::string>("textColor");
    style.buttonColor = in.optional<std::string>("buttonColor");
    style.buttonTextColor = in.optional<std::string>("buttonTextColor");
    style.borderColor = in.optional<std::string>("borderColor");
    style.backgroundColor = in.optional<std::string>("backgroundColor");
    return style;
}

// A new override has to be added to the struct, to fromJson and here; one missing from this chain
// would be read and then lost when the theme is saved.
nlohmann::json ThemeSlotStyle::toJson() const {
    return wire::ObjectWriter()
        .optional("text", text)
        .optional("textSize", textSize)
        .optional("textColor", textColor)
        .optional("buttonColor", buttonColor)
        .optional("buttonTextColor", buttonTextColor)
        .optional("borderColor", borderColor)
        .optional("backgroundColor", backgroundColor)
        .take();
}

}  // namespace mevo
