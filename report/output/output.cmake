#The RTF writer of reports(no windows) : RTF paragraphs with tab stops and
#the plain - text twin of a report's text pieces.
korvex_library(korvex_report_rtf SOURCES rtf_writer.cpp LINKS korvex_rtl Qt6::Core)
