#pragma once

#include <optional>

// What a line graph asks for its values. Implemented by QObjects, so that the graph can tell when its source has
// gone. Within one drawing pass x only grows, which a source may rely on.
class LineGraphViewDataSource {
public:
    // The y value at x, both in data units; none for no point at this x.
    virtual std::optional<double> yValueForX(double x) = 0;

protected:
    ~LineGraphViewDataSource() = default;
};
