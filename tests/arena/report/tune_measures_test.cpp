#include <gtest/gtest.h>

#include <string>

#include "arena/arena_records.h"
#include "arena/report/tune_measures.h"

namespace {

// A measure's value alone is the point of its interval, of every kind, and one fight has one.
TEST(TuneMeasures, ValueIsTheIntervalsPointAndOneFightHasOne) {
    const auto names = arena::possibleMeasures();
    arena::MeasureColumns columns(names);
    for (int i = 0; i < 5; ++i) columns.add(testsupport::madeUpRecord(i));
    arena::MeasureColumns twice(names);
    auto copy = testsupport::madeUpRecord(3);
    copy.index = 0;
    twice.add(copy);
    copy.index = 1;
    twice.add(copy);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(columns.value(name, 5), columns.estimate(name, 5).estimate, 1e-9);
        EXPECT_NEAR(twice.value(name, 1), twice.estimate(name, 2).estimate, 1e-9);
    }
}

}  // namespace
