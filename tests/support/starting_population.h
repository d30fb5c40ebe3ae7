// The starting population's world: the floor of WorldTest with a small content tree loaded
// (three atlas cells, one colour, two animations, one-syllable names), cleared after.
#pragma once

#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace testsupport {

class StartingPopulation : public WorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TempAssets assets;
};

}  // namespace testsupport
