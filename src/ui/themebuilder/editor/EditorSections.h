#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "models/themebuilder/ThemeBuilderSection.h"

namespace mevo {

class ThemeBuilderEditor;

// Builds one block of a section from the editor, parented to `parent`.
using SectionBuilder = std::function<QWidget*(ThemeBuilderEditor& editor, QWidget* parent)>;

struct SectionBlock {
    // The group box's title; none: the block stands in the column as built.
    const char* groupTitle = nullptr;
    // None until the section exists: the block is left out.
    SectionBuilder build;
};

// The blocks of `section`, top to bottom.
std::vector<SectionBlock> sectionBlocks(ThemeBuilderSection section);

}  // namespace mevo
