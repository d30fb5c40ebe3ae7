#include <gtest/gtest.h>

#include <vector>

#include "arena/arena_records.h"
#include "arena/report/tune_measures.h"

namespace {

// A measure's value alone is the point of its interval, of every kind, and one fight has one.
TEST(TuneMeasures, ValueIsTheIntervalsPointAndOneFightHasOne) {
    std::vector<const arena::Measure*> names;
    for (const arena::Measure& m : arena::measures()) names.push_back(&m);
    arena::MeasureColumns columns(names);
    for (int i = 0; i < 5; ++i) columns.add(testsupport::madeUpRecord(i));
    arena::MeasureColumns twice(names);
    auto copy = testsupport::madeUpRecord(3);
    copy.index = 0;
    twice.add(copy);
    copy.index = 1;
    twice.add(copy);
    for (const arena::Measure* m : names) {
        SCOPED_TRACE(m->label);
        EXPECT_NEAR(columns.value(*m, 5), columns.estimate(*m, 5).estimate, 1e-9);
        EXPECT_NEAR(twice.value(*m, 1), twice.estimate(*m, 2).estimate, 1e-9);
    }
}

}  // namespace
