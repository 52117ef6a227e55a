#pragma once

#include "reports/reportjob.h"
#include "reports/textmeasurer.h"

namespace reports {

// Where finished reports go: the preview window or the printer. The program installs the Qt one
// at start-up; tests install one that records the jobs.
class Output {
public:
    virtual ~Output() = default;
    // The measurer of the fonts this output draws with; layouts are made with it.
    virtual const TextMeasurer& measurer() const = 0;
    virtual void deliver(const ReportJob& job) = 0;
};

// The output in force; ReportError when none is installed.
Output& output();
// Installs an output (not owned); nullptr removes it.
void setOutput(Output* output);

}  // namespace reports
