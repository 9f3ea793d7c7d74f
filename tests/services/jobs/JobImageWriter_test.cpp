/*
 * Runs JobImageWriter::writeJobImage on real image files and checks what arrives at the
 * destination: a plain copy when there are no edits, otherwise the same image data with the edits
 * stored as base64 text in an XMP attribute. The stored text is read back through xmp::readText
 * and also through exiftool, which must therefore be installed. Image data is compared both as
 * encoded bytes and as decoded pixels. The remaining tests cover formats that fall back to a copy,
 * unreadable sources and occupied destinations, with the captured log showing which route was
 * taken.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "platform/Crypto.h"
#include "platform/JpegMarkers.h"
#include "platform/PropertyList.h"
#include "platform/XmpMetadata.h"
#include "services/jobs/JobImageFixtures.h"
#include "services/jobs/JobImageWriter.h"
#include "support/TempHome.h"

// POSIX leaves this declaration to the program; it hands the child the test's own environment,
// including PATH.
extern char** environ;

namespace mevo {
namespace {

using namespace testing::jobimage;

const std::string kAttributeKey = "Xmp.zema.image_attr";

// Runs a program directly (no shell) and returns its standard output.
std::string runProgram(const std::vector<std::string>& arguments) {
    // The child writes into end 1 as its standard output and the parent reads from end 0. The
    // parent has to close its own end 1 before reading, or the read loop would never see end of
    // file.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    // posix_spawnp wants char* but does not change the strings. The pointers stay valid because
    // the arguments outlive the call, and the list must end with a null pointer.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        // Reading to the end comes before waitpid: a child with more output than the pipe holds
        // would block on writing while the parent waited for it to exit.
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, std::size_t(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeEnds[0]);
    // Thrown after both pipe ends are closed, so a failed start leaks no descriptor. The child's
    // exit status does not reach the caller, who judges by the output.
    if (spawned != 0) throw std::runtime_error("cannot run " + arguments[0]);
    return output;
}

// The image data as libvips decodes it: equal for two files whose pixels are equal.
std::string decodedPixels(const std::filesystem::path& path) {
    startVips();
    auto image = vips::VImage::new_from_file(path.string().c_str());
    std::size_t size = 0;
    // libvips allocates this buffer with GLib and hands it over, so it is copied into the string
    // and then released with g_free.
    void* memory = image.write_to_memory(&size);
    std::string pixels(static_cast<const char*>(memory), size);
    g_free(memory);
    return pixels;
}

// The bytes from the start of scan to the end of the file.
std::string jpegScan(const std::string& bytes) {
    const auto segments = jpeg::segments(bytes);
    // The scan is the last entry when the marker structure could be read through to it, and its
    // offset is where the compressed data's segment begins.
    if (!segments || segments->back().marker != jpeg::kStartOfScan) return "<no scan>";
    return bytes.substr(segments->back().offset);
}

// The IDAT chunks of a PNG, in order.
std::string pngImageData(const std::string& bytes) {
    std::string data;
    // Chunks start after the 8-byte signature. Each one has 4 length bytes, 4 type bytes, the data
    // and a 4-byte checksum, so the step is 12 + length: a 100-byte chunk at 8 is followed by one
    // at 120. The loop condition keeps the header reads inside the string.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::size_t length = (std::size_t(static_cast<unsigned char>(bytes[at])) << 24) |
                                   (std::size_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
                                   (std::size_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
                                   static_cast<unsigned char>(bytes[at + 3]);
        if (bytes.compare(at + 4, 4, "IDAT") == 0) data += bytes.substr(at, 12 + length);
        at += 12 + length;
    }
    return data;
}

// The red factor of 1.2 comes back later as the first number of the CIColorMatrix filter's
// inputRVector.
PhotoEdits sampleEdits() {
    PhotoEdits edits;
    edits.red = 1.2;
    edits.rotation = 90;
    return edits;
}

class JobImageWriterTest : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name) const { return home_.path() / name; }

    // Fixes template, image name and a 2100 by 1500 frame; tests that work out the expected
    // description must pass the same values. An exception from writeJobImage passes through, and
    // unwinding ends the log capture.
    std::string write(const std::filesystem::path& source, const std::filesystem::path& destination,
                      const PhotoEdits& edits = sampleEdits()) {
        return logOf([&] {
            JobImageWriter::writeJobImage(source, destination, edits, "4x6 Portrait.xml", "image1", 2100, 1500);
        });
    }

    testing::TempHome home_;
};

// A photoEffect alone does not count as an edit here, so the file is copied byte for byte and
// nothing about XMP is logged. An occupied destination is refused and keeps its content.
TEST_F(JobImageWriterTest, WithoutEditsTheCopyIsByteIdentical) {
    writeImage(file("a.jpg"), 40, 30);
    PhotoEdits neutral;
    neutral.photoEffect = "bw";
    const std::string logged = write(file("a.jpg"), file("out.jpg"), neutral);
    EXPECT_EQ(bytesOf(file("out.jpg")), bytesOf(file("a.jpg")));
    EXPECT_EQ(logged.find("XMP"), std::string::npos) << logged;

    writeRaw(file("taken.jpg"), "already here");
    EXPECT_THROW(write(file("a.jpg"), file("taken.jpg"), neutral), std::filesystem::filesystem_error);
    EXPECT_EQ(bytesOf(file("taken.jpg")), "already here");
}

TEST_F(JobImageWriterTest, EditsTravelInTheXmpWhileImageDataStaysUnchanged) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> imageData;
    };
    const Case cases[] = {
        {"a.jpg", jpegScan},
        {"a.png", pngImageData},
        {"a.tif", [](const std::string&) { return std::string("(decoded pixels compared below)"); }},
    };
    // 400 and 300 are the pixel size of the images written below; the description depends on them
    // as well as on the frame.
    const std::string expectedText = base64Encode(
        JobImageWriter::editDescription(sampleEdits(), "4x6 Portrait.xml", "image1", 400, 300, 2100, 1500));
    for (const auto& c : cases) {
        const auto source = file(c.name);
        const auto destination = file(std::string("out-") + c.name);
        writeImage(source, 400, 300);
        const std::string logged = write(source, destination);

        const std::string before = bytesOf(source);
        const std::string after = bytesOf(destination);
        // Guards the equality checks that follow, which a plain copy without XMP would pass too.
        EXPECT_NE(before, after) << c.name;
        EXPECT_EQ(c.imageData(after), c.imageData(before)) << c.name;
        EXPECT_EQ(decodedPixels(destination), decodedPixels(source)) << c.name;

        const auto stored = xmp::readText(destination, kAttributeKey);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(*stored, expectedText) << c.name;
        const auto description = base64Decode(*stored);
        ASSERT_TRUE(description) << c.name;
        // The eight bytes that open a binary property list.
        EXPECT_EQ(description->substr(0, 8), "bplist00");
        const auto tree = plist::parse(*description);
        ASSERT_TRUE(tree) << c.name;
        // The template, the image name and "(null)" joined by dots form one single key, not a path
        // of nested members.
        const auto* filters = tree->member("4x6 Portrait.xml.image1.(null)")->member("filters");
        EXPECT_EQ(*filters->member("CIColorMatrix")->member("inputRVector"), plist::Value("[1.2 0 0 0]")) << c.name;

        // -a keeps duplicate tags in the listing, -s prints tag names and -G1 adds the specific
        // group, here XMP-zema. exiftool shows image_attr with a capital first letter.
        const std::string shown = runProgram({"exiftool", "-G1", "-a", "-s", "-XMP:all", destination.string()});
        EXPECT_NE(shown.find("[XMP-zema]"), std::string::npos) << c.name << "\n" << shown;
        EXPECT_NE(shown.find("Image_attr"), std::string::npos) << c.name << "\n" << shown;
        // The line break after the value shows that exiftool printed the text whole, with nothing
        // cut off or added.
        EXPECT_NE(shown.find(": " + expectedText + "\n"), std::string::npos) << c.name << "\n" << shown;

        EXPECT_NE(logged.find("XMP image dimensions=400x300, frame=2100x1500"), std::string::npos) << logged;
        EXPECT_NE(logged.find("XMP plist base64 length=" + std::to_string(expectedText.size()) +
                              ", template=4x6 Portrait.xml"),
                  std::string::npos)
            << logged;
        EXPECT_NE(logged.find("XMP metadata tag set, writing image..."), std::string::npos) << logged;
        EXPECT_NE(logged.find(std::string("XMP written via CGImageMetadata API to out-") + c.name), std::string::npos)
            << logged;
        EXPECT_EQ(logged.find("ERROR"), std::string::npos) << logged;
    }
}

TEST_F(JobImageWriterTest, FullSizeJpegLogsItsDimensionsAndValidates) {
    writeImage(file("big.jpg"), 4000, 3000);
    const std::string logged = logOf([&] {
        JobImageWriter::writeJobImage(file("big.jpg"), file("out.jpg"), sampleEdits(), "4x6 Portrait.xml", "image1",
                                      2100.9, 1500.2);
    });
    EXPECT_NE(logged.find("XMP image dimensions=4000x3000, frame=2100x1500"), std::string::npos) << logged;
    EXPECT_EQ(jpegScan(bytesOf(file("out.jpg"))), jpegScan(bytesOf(file("big.jpg"))));
    // exiftool reports OK for Validate when it finds nothing to complain about, and -warning with
    // -a would list each complaint.
    const std::string validation = runProgram({"exiftool", "-validate", "-warning", "-a", file("out.jpg").string()});
    EXPECT_NE(validation.find("Validate"), std::string::npos) << validation;
    EXPECT_NE(validation.find(": OK"), std::string::npos) << validation;
    EXPECT_EQ(validation.find("Warning"), std::string::npos) << validation;
}

// The second write takes the first one's output as its source, so the old attribute is already
// present. The new value must take its place, with a single Image_attr left and the pixels
// unchanged through both writes.
TEST_F(JobImageWriterTest, AnEarlierValueIsReplaced) {
    for (const char* name : {"first.jpg", "first.png", "first.tif"}) {
        const auto source = file(name);
        writeImage(source, 60, 40);
        const auto once = file(std::string("once-") + name);
        const auto twice = file(std::string("twice-") + name);
        write(source, once);
        PhotoEdits other;
        other.hue = 180;
        write(once, twice, other);

        const std::string expected =
            base64Encode(JobImageWriter::editDescription(other, "4x6 Portrait.xml", "image1", 60, 40, 2100, 1500));
        EXPECT_EQ(xmp::readText(twice, kAttributeKey), expected) << name;
        const std::string shown = runProgram({"exiftool", "-G1", "-a", "-s", "-XMP:all", twice.string()});
        EXPECT_EQ(occurrences(shown, "Image_attr"), 1) << name << "\n" << shown;
        EXPECT_EQ(decodedPixels(twice), decodedPixels(source)) << name;
    }
}

TEST_F(JobImageWriterTest, WhatExivCannotWriteFallsBackToAPlainCopy) {
    writeImage(file("a.bmp"), 30, 20);
    // Just a source of bytes for the damaged file, removed again so that the directory listing at
    // the end does not contain it.
    writeImage(file("scratch.jpg"), 30, 20);
    // A segment that claims more bytes than the file holds.
    writeRaw(file("damaged.jpg"), "\xFF\xD8\xFF\xE1\xFF\xF0" + bytesOf(file("scratch.jpg")).substr(2, 100));
    std::filesystem::remove(file("scratch.jpg"));
    struct Case {
        const char* source;
        const char* reason;
    };
    const Case cases[] = {
        {"a.bmp", "ERROR XMP raw injection skipped: not a JPEG file"},
        {"damaged.jpg", "ERROR XMP raw injection skipped: damaged JPEG marker structure"},
    };
    for (const auto& c : cases) {
        const auto destination = file(std::string("out-") + c.source);
        std::string logged;
        EXPECT_NO_THROW(logged = write(file(c.source), destination)) << c.source;
        EXPECT_EQ(bytesOf(destination), bytesOf(file(c.source))) << c.source;

        // The order of the three messages shows the route: the metadata write fails, raw injection
        // is tried and skipped, and then the fallback is logged. The destination still ends up as
        // an exact copy of the source, and no exception reaches the caller.
        const auto failed = logged.find("ERROR XMP CGImageDestinationCopyImageSource failed: ");
        const auto skipped = logged.find(c.reason);
        const auto fellBack = logged.find("XMP fell back to raw XMP injection");
        EXPECT_NE(failed, std::string::npos) << logged;
        EXPECT_NE(skipped, std::string::npos) << logged;
        EXPECT_NE(fellBack, std::string::npos) << logged;
        EXPECT_LT(failed, skipped) << logged;
        EXPECT_LT(skipped, fellBack) << logged;
        EXPECT_EQ(logged.find("XMP written via"), std::string::npos) << logged;
    }
    // The plain copy replaced exiv2's attempt in one step: no temp file is left beside it.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(home_.path())) {
        if (entry.is_regular_file()) files.insert(entry.path().filename().string());
    }
    // Two sources and two results; a leftover temporary file would appear as a fifth name.
    EXPECT_EQ(files, (std::set<std::string>{"a.bmp", "out-a.bmp", "damaged.jpg", "out-damaged.jpg"}));
}

// A missing file and a directory cannot be read at all, while text under a .jpg name is read but
// not recognised, so the type is judged by content. In each case the error comes before anything
// exists at the destination.
TEST_F(JobImageWriterTest, UnreadableSourcesLeaveNothingAtTheDestination) {
    writeRaw(file("x.jpg"), "this is text, not a photo\n");
    std::filesystem::create_directory(file("folder.jpg"));
    struct Case {
        const char* source;
        const char* description;
        MetadataError::Kind kind;
    };
    const Case cases[] = {
        {"missing.jpg", "Cannot read image file", MetadataError::Kind::cannotReadImage},
        {"folder.jpg", "Cannot read image file", MetadataError::Kind::cannotReadImage},
        {"x.jpg", "Unknown image type", MetadataError::Kind::unknownImageType},
    };
    for (const auto& c : cases) {
        const auto destination = file(std::string("out-") + c.source);
        // A try block is used because both the message and the kind are checked. ADD_FAILURE
        // covers a call that returns normally, and an exception of another type escapes the
        // handler and fails the test.
        try {
            write(file(c.source), destination);
            ADD_FAILURE() << c.source << " was written";
        } catch (const MetadataError& error) {
            EXPECT_STREQ(error.what(), c.description) << c.source;
            EXPECT_EQ(error.kind(), c.kind) << c.source;
        }
        EXPECT_FALSE(std::filesystem::exists(destination)) << c.source;
    }
}

// The route with edits must refuse an occupied destination just as the plain copy does: the error
// is thrown, and the fallback copy does not overwrite the file.
TEST_F(JobImageWriterTest, AnExistingDestinationIsAFileErrorWithEdits) {
    writeImage(file("a.jpg"), 40, 30);
    writeRaw(file("taken.jpg"), "already here");
    EXPECT_THROW(write(file("a.jpg"), file("taken.jpg")), std::filesystem::filesystem_error);
    EXPECT_EQ(bytesOf(file("taken.jpg")), "already here");
}

}  // namespace
}  // namespace mevo
