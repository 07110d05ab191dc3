#pragma once

class QWidget;

// A window with the report control in list and in tree mode.
QWidget *makeReportPage();
