#include "Support/ShortStepDeadline.h"

#include "Platform/Backend/Step.h"

namespace {

// Long enough for a request to reach a server on a loaded machine.
constexpr int shortDeadlineMilliseconds = 1000;

}  // namespace

ShortStepDeadline::ShortStepDeadline()
    : m_before(backend::Step::longestMilliseconds())
{
    backend::Step::setLongestMilliseconds(shortDeadlineMilliseconds);
}

ShortStepDeadline::~ShortStepDeadline()
{
    backend::Step::setLongestMilliseconds(m_before);
}
