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
    // A run of several prints (batch printing) opens and closes a batch around its jobs; an output
    // that has no printer may gather the run into one file and tell the user once, at the end.
    virtual void beginBatch(const QString& title) { (void)title; }
    virtual void endBatch() {}
};

// The output in force; ReportError when none is installed.
Output& output();
// Installs an output (not owned); nullptr removes it.
void setOutput(Output* output);

// Opens a batch on the output in force for its lifetime. finish() closes it and lets a failure to
// write go to the caller; a batch left by an exception is closed quietly.
class OutputBatch {
public:
    explicit OutputBatch(const QString& title);
    ~OutputBatch();
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;
    void finish();

private:
    Output* m_output = nullptr;
};

}  // namespace reports
