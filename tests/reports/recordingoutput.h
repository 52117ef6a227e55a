#pragma once

#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"

#include <vector>

namespace reports_test {

// Keeps every job a run delivers instead of showing or printing it; installs itself.
class RecordingOutput final : public reports::Output {
public:
    RecordingOutput() { reports::setOutput(this); }
    ~RecordingOutput() override { reports::setOutput(nullptr); }

    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const reports::ReportJob& job) override { jobs.push_back(job); }

    std::vector<reports::ReportJob> jobs;

private:
    reports::FontMetricsMeasurer m_measurer;
};

}  // namespace reports_test
