/*
 * Checks what the job service does with print templates: reading the canvas size, shifting movable
 * layers by per-position offsets, and copying the graphics that a template names into a job
 * folder. The first fixture calls static functions on files it writes, and reads the rewritten
 * template back to compare layer frames. The second builds a service and a job folder, generates a
 * template from a list of graphic paths, and compares the files that arrive in the job. Failures
 * differ by function: the canvas size falls back to a default, the overrides throw, and the
 * graphics copy logs or skips.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/XmlDocument.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobFixture.h"
#include "support/LogCapture.h"
#include "support/XmlLint.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::writeText;

// The layers differ in just the points the override rules look at: hasMovableFrame in several
// spellings, answered no, empty or absent, and frames that are missing, not finite or near the
// integer limit. Names must stay unique because framesAfter keys its result by them. The XML
// declaration follows the opening parenthesis directly, since nothing may come before it in a
// document.
const char* const kMovingTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- made by the designer -->
<template>
  <layout size="{2100, 1500}">
    <layer name="top" zindex="3" frame="{{0, 0}, {10, 10}}"><hasMovableFrame>yes</hasMovableFrame></layer>
    <layer name="low" zindex="1" frame="{{100.7, 50}, {600.9, 400}}"><hasMovableFrame>Yes</hasMovableFrame></layer>
    <layer name="mid" zindex="2" frame="{{5, 5}, {1, 1}}"><hasMovableFrame>no</hasMovableFrame></layer>
    <layer name="first" frame="{{1, 1}, {2, 2}}"><hasMovableFrame>YES</hasMovableFrame></layer>
    <layer name="second" zindex="x" frame="{{7, 7}, {3, 3}}"><hasMovableFrame></hasMovableFrame></layer>
    <layer name="noframe" zindex="-1"><hasMovableFrame>yes</hasMovableFrame></layer>
    <layer name="still" zindex="4" frame="{{9, 9}, {9, 9}}"/>
    <layer name="infinite" zindex="5" frame="{{inf, 0}, {1, 1}}"><hasMovableFrame>yes</hasMovableFrame></layer>
    <layer name="overflow" zindex="6" frame="{{1e400, 0}, {1, 1}}"><hasMovableFrame>yes</hasMovableFrame></layer>
    <layer name="big" zindex="7" frame="{{9e18, 0}, {1, 1}}"><hasMovableFrame>yes</hasMovableFrame></layer>
  </layout>
</template>
)";
// Layer order by zindex, document order within one zindex: noframe (-1), first (none = 0),
// second (non-integer = 0), low (1), mid (2), top (3), still (4), infinite, overflow, big.

class JobServiceTemplatesTest : public testing::JobFixture {
protected:
    // Applies the overrides to a fresh copy of the moving template and returns the frame text of
    // each layer by name. The rewritten file is linted before it is parsed again, so a malformed
    // result is reported together with the complaint.
    std::map<std::string, std::string> framesAfter(const std::map<std::string, LayerOffset>& overrides) {
        const auto source = folders.templates / "Moving.xml";
        writeText(source, kMovingTemplate);
        const auto destination = home.path() / "job" / "Templates" / "Moving.xml";
        // applyLayerOverrides does not create the destination folder; LayerOverrideFailures
        // expects a JobError when it does not exist.
        fs::create_directories(destination.parent_path());
        JobService::applyLayerOverrides(source, destination, overrides);
        std::string complaint;
        EXPECT_TRUE(testing::xmllintAccepts(destination, &complaint)) << complaint;
        std::map<std::string, std::string> frames;
        const auto document = loadXMLDocument(destination);
        for (const auto& layer : document->document_element().child("layout").children("layer")) {
            // The dash tells a layer without a frame attribute from one whose frame is empty, so a
            // frame added by mistake would show up.
            frames[layer.attribute("name").value()] = layer.attribute("frame") ? layer.attribute("frame").value() : "-";
        }
        return frames;
    }
};

TEST_F(JobServiceTemplatesTest, CanvasSize) {
    // Width decides whether the size is accepted: it must be finite and above zero, otherwise both
    // numbers are replaced by 2100 and 1500. Height may be zero or negative, as {1800, -4} passes
    // unchanged. A size with one number, a size on another element and XML cut off in the middle
    // fall back as well.
    const struct {
        std::string xml;
        double width;
        double height;
    } cases[] = {
        {"<t><layout size=\"{1800, 1200}\"/></t>", 1800, 1200},
        {"<t><layout size=\"{ 1800 ,1200.5 }\"/></t>", 1800, 1200.5},
        {"<t><layout size=\"{1800, 0}\"/></t>", 1800, 0},
        {"<t><layout size=\"{1800, -4}\"/></t>", 1800, -4},
        {"<t><layout size=\"{0, 1500}\"/></t>", 2100, 1500},
        {"<t><layout size=\"{-3, 1500}\"/></t>", 2100, 1500},
        {"<t><layout size=\"{abc}\"/></t>", 2100, 1500},
        {"<t><layout size=\"{1800}\"/></t>", 2100, 1500},
        {"<t><layout size=\"{inf, 10}\"/></t>", 2100, 1500},
        {"<t><layout size=\"{nan, 10}\"/></t>", 2100, 1500},
        {"<t><layout/></t>", 2100, 1500},
        {"<t><other size=\"{1800, 1200}\"/></t>", 2100, 1500},
        {"<t><layout size=\"{1800, 1200}\"", 2100, 1500},
    };
    for (const auto& c : cases) {
        writeText(folders.templates / "t.xml", c.xml);
        const auto size = JobService::templateCanvasSize(folders.templates / "t.xml");
        // Exact comparison of doubles works because these values, 1200.5 included, have an exact
        // binary form.
        EXPECT_EQ(size.width, c.width) << c.xml;
        EXPECT_EQ(size.height, c.height) << c.xml;
    }
    // A file that does not exist gives a default-constructed size instead of an exception.
    EXPECT_EQ(JobService::templateCanvasSize(folders.templates / "missing.xml"), JobService::CanvasSize{});
}

TEST_F(JobServiceTemplatesTest, LayerOverrides) {
    const std::string lowFrame = "{{100.7, 50}, {600.9, 400}}";
    // Keys are positions counted from 0 in the sorted layer order, not zindex values. Position 3
    // is low, although its zindex is 1, because noframe, first and second come before it. Its x of
    // 100.7 shifted by 10.2 gives 110, its y of 50 shifted by -60 gives -10, and the unshifted
    // width 600.9 is still cut to 600.
    const struct {
        const char* what;
        // Keys are texts, so +3 and 3 are two map entries that mean one position; their shifts add
        // to 3, moving 100.7 to 103 and 50 to 53. The offsets -0.5 and -3.7 on top give 0 and -3,
        // where rounding down would give -1 and -4. Key 10 is one past the last position, and
        // 9223372036854775808 is one more than a signed 64-bit integer holds.
        std::map<std::string, LayerOffset> overrides;
        // An empty map means that the override is ignored without an error. For big, 9e18 plus
        // 1e18 is 1e19, beyond the 64-bit limit of about 9.22e18, so the layer keeps its frame
        // instead of overflowing.
        std::map<std::string, std::string> changed;  // layers whose frame differs from the template
    } cases[] = {
        {"key 3 moves the layer of zindex 1, truncating every number",
         {{"3", {10.2, -60}}}, {{"low", "{{110, -10}, {600, 400}}"}}},
        {"+3 and 3 both address position 3 and add up",
         {{"+3", {1, 1}}, {"3", {2, 2}}}, {{"low", "{{103, 53}, {600, 400}}"}}},
        {"a layer without zindex keeps its place before positive ones; YES in any case",
         {{"1", {1, 2}}}, {{"first", "{{2, 3}, {2, 2}}"}}},
        {"truncation toward zero", {{"5", {-0.5, -3.7}}}, {{"top", "{{0, -3}, {10, 10}}"}}},
        {"an empty movable text", {{"2", {5, 5}}}, {}},
        {"movable text no", {{"4", {5, 5}}}, {}},
        {"no hasMovableFrame", {{"6", {5, 5}}}, {}},
        {"no frame attribute", {{"0", {5, 5}}}, {}},
        {"inf frame", {{"7", {5, 5}}}, {}},
        {"1e400 frame", {{"8", {5, 5}}}, {}},
        {"a shift past the 64-bit range", {{"9", {1e18, 0}}}, {}},
        {"keys that are no position",
         {{"abc", {5, 5}}, {"-1", {5, 5}}, {"1.0", {5, 5}}, {"9223372036854775808", {5, 5}}, {"10", {5, 5}},
          {" 1", {5, 5}}, {"", {5, 5}}, {"+-1", {5, 5}}},
         {}},
    };
    // These are the frame texts exactly as the template has them. A layer that is not moved must
    // keep its text untouched, so low stays at 100.7 and is not cut to 100 unless it is shifted.
    std::map<std::string, std::string> original = {
        {"top", "{{0, 0}, {10, 10}}"},   {"low", lowFrame},
        {"mid", "{{5, 5}, {1, 1}}"},     {"first", "{{1, 1}, {2, 2}}"},
        {"second", "{{7, 7}, {3, 3}}"},  {"noframe", "-"},
        {"still", "{{9, 9}, {9, 9}}"},   {"infinite", "{{inf, 0}, {1, 1}}"},
        {"overflow", "{{1e400, 0}, {1, 1}}"}, {"big", "{{9e18, 0}, {1, 1}}"},
    };
    for (const auto& c : cases) {
        // Starting from the full original makes each case also check that the layers it does not
        // name stay unchanged.
        auto expected = original;
        for (const auto& [name, frame] : c.changed) expected[name] = frame;
        EXPECT_EQ(framesAfter(c.overrides), expected) << c.what;
    }
}

TEST_F(JobServiceTemplatesTest, RewriteKeepsCommentsAndDeclaration) {
    // Key 3 moves a layer, so the document is really changed and written out again.
    framesAfter({{"3", {1, 1}}});
    const std::string text = readText(home.path() / "job" / "Templates" / "Moving.xml");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<!-- made by the designer -->"), std::string::npos) << text;
    // The yes is matched in any letter case, but its spelling must not be changed by the rewrite.
    EXPECT_NE(text.find("<hasMovableFrame>Yes</hasMovableFrame>"), std::string::npos) << text;
}

TEST_F(JobServiceTemplatesTest, TemplateWithoutLayoutIsCopiedByteForByte) {
    // The tab, the run of spaces, the single quotes and the uneven line breaks would hardly
    // survive parsing and writing out again, so equality shows a plain copy.
    const std::string original = "<?xml version=\"1.0\"?>\n<template>\n\t<!-- odd   spacing -->\n<other a='1'/></template>\n";
    writeText(folders.templates / "Plain.xml", original);
    const auto destination = home.path() / "job" / "Plain.xml";
    fs::create_directories(destination.parent_path());
    // Position 0 is a valid key, yet without a layout there is no layer for it to address.
    JobService::applyLayerOverrides(folders.templates / "Plain.xml", destination, {{"0", {5, 5}}});
    EXPECT_EQ(readText(destination), original);
}

TEST_F(JobServiceTemplatesTest, LayerOverrideFailures) {
    writeText(folders.templates / "Broken.xml", "<template><layout>");
    fs::create_directories(home.path() / "job");
    // The source is parsed even when there are no overrides, and a parse error must surface before
    // the destination is created.
    EXPECT_THROW(JobService::applyLayerOverrides(folders.templates / "Broken.xml", home.path() / "job" / "B.xml", {}),
                 XMLReadError);
    EXPECT_FALSE(fs::exists(home.path() / "job" / "B.xml"));
    writeText(folders.templates / "Moving.xml", kMovingTemplate);
    // The source is fine here and the folder "no" was never made, so the error comes from writing
    // and has the other type.
    EXPECT_THROW(JobService::applyLayerOverrides(folders.templates / "Moving.xml", home.path() / "no" / "M.xml", {}),
                 JobError);
}

class JobServiceGraphicsTest : public testing::JobFixture {
protected:
    void SetUp() override {
        service = makeService();
        jobFolder = folders.jobsPending / "job.zemajob";
        // jobFiles walks this folder with an iterator that throws if the folder does not exist, so
        // it is made even for tests that copy nothing.
        fs::create_directories(jobFolder);
    }

    // Writes a template with one graphic layer for each path and runs the copy. Two more layers
    // must be ignored: one of type image that has a path, and a graphic without a filepath. Paths
    // go into the XML unescaped, so they must not contain characters such as & or <.
    void copyGraphicsOf(const std::vector<std::string>& filepaths) {
        std::string xml = "<template><layout>";
        for (const auto& filepath : filepaths) xml += "<layer type=\"graphic\"><filepath>" + filepath + "</filepath></layer>";
        xml += "<layer type=\"image\"><filepath>" + (home.path() / "art" / "photo.png").string() + "</filepath></layer>";
        xml += "<layer type=\"graphic\"/></layout></template>";
        writeText(folders.templates / "G.xml", xml);
        service->copyTemplateGraphics(folders.templates / "G.xml", jobFolder);
    }

    // Lists regular files relative to the job folder, so an empty Graphics folder does not count.
    // Sorting is needed because directory iteration has no fixed order.
    std::vector<std::string> jobFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(jobFolder)) {
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), jobFolder).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::unique_ptr<JobService> service;
    fs::path jobFolder;
};

TEST_F(JobServiceGraphicsTest, FindsAndPlacesGraphics) {
    writeText(home.path() / "art" / "logo.png", "plain logo");
    // This file exists, so its absence from the job is due to the layer type and not to a failed
    // lookup.
    writeText(home.path() / "art" / "photo.png", "not a graphic layer");
    writeText(base / "Graphics" / "Logos" / "logo.png", "fallback logo");  // ZEMA beside the images folder
    writeText(home.path() / "Show" / "Graphics" / "Frames" / "gold.png", "gold");
    testing::LogCapture log;
    // The part of the path from "Graphics/" onward is kept below the job folder; without such a
    // part the file lands directly in Graphics under its own name. Graphics-less.png does not
    // count as having that part, because no slash follows the word.
    copyGraphicsOf({
        (home.path() / "art" / "logo.png").string(),                   // no "Graphics/": its file name
        "/Volumes/Old/Graphics/Logos/logo.png",                        // missing: found beside the images folder
        (home.path() / "Show" / "Graphics" / "Frames" / "gold.png").string(),
        "/Volumes/Old/Graphics/Missing/none.png",                      // found nowhere: skipped quietly
        "relative/Graphics-less.png",
    });
    EXPECT_EQ(jobFiles(), (std::vector<std::string>{"Graphics/Frames/gold.png", "Graphics/Logos/logo.png",
                                                    "Graphics/logo.png"}));
    // Two sources share the name logo.png, so the contents prove that each went to its own place.
    EXPECT_EQ(readText(jobFolder / "Graphics" / "Logos" / "logo.png"), "fallback logo");
    EXPECT_EQ(readText(jobFolder / "Graphics" / "logo.png"), "plain logo");
    // A graphic that cannot be found is no copy failure and must not be logged as one.
    EXPECT_EQ(log.count("JOB failed to copy graphic"), 0);
}

TEST_F(JobServiceGraphicsTest, ExistingGraphicIsLeftAlone) {
    writeText(home.path() / "art" / "logo.png", "new");
    writeText(jobFolder / "Graphics" / "logo.png", "already there");
    copyGraphicsOf({(home.path() / "art" / "logo.png").string()});
    EXPECT_EQ(readText(jobFolder / "Graphics" / "logo.png"), "already there");
}

TEST_F(JobServiceGraphicsTest, PathsThatWouldLeaveAreSkipped) {
    writeText(home.path() / "secret.png", "secret");
    // The .. steps resolve only through folders that exist, so these are made to let the source
    // really be found.
    fs::create_directories(home.path() / "art" / "Graphics");
    fs::create_directories(base / "Graphics");
    copyGraphicsOf({
        (home.path() / "art" / "Graphics" / ".." / ".." / "secret.png").string(),  // found, but lands outside
        "/Volumes/Old/Graphics/../../secret.png",                                 // fallback climbs out
    });
    EXPECT_TRUE(jobFiles().empty());
    // Joining Graphics/../../secret.png to the job folder would give this path, one level above
    // the job.
    EXPECT_FALSE(fs::exists(folders.jobsPending / "secret.png"));
    EXPECT_FALSE(fs::exists(jobFolder.parent_path().parent_path() / "secret.png"));
}

TEST_F(JobServiceGraphicsTest, FailedCopyIsLoggedAndTheNextGraphicTried) {
    writeText(home.path() / "art" / "logo.png", "logo");
    writeText(home.path() / "Show" / "Graphics" / "Frames" / "gold.png", "gold");
    // A regular file named Frames blocks the folder that gold.png needs, so that copy has to fail.
    writeText(jobFolder / "Graphics" / "Frames", "a file where a folder must go");
    testing::LogCapture log;
    const std::string blocked = (home.path() / "Show" / "Graphics" / "Frames" / "gold.png").string();
    // The blocked graphic comes first, so a copied logo shows that the loop went on after the
    // failure.
    copyGraphicsOf({blocked, (home.path() / "art" / "logo.png").string()});
    ASSERT_TRUE(log.waitFor("ERROR JOB failed to copy graphic " + blocked + ": "));
    EXPECT_EQ(readText(jobFolder / "Graphics" / "logo.png"), "logo");
}

TEST_F(JobServiceGraphicsTest, UnreadableTemplateCopiesNothingQuietly) {
    writeText(folders.templates / "Bad.xml", "<template>");
    testing::LogCapture log;
    // Neither an unclosed template nor a nonexistent one may throw here, unlike
    // applyLayerOverrides, which reports a broken source.
    service->copyTemplateGraphics(folders.templates / "Bad.xml", jobFolder);
    service->copyTemplateGraphics(folders.templates / "Missing.xml", jobFolder);
    EXPECT_TRUE(jobFiles().empty());
    EXPECT_EQ(log.count("JOB"), 0);
}

}  // namespace
}  // namespace mevo
