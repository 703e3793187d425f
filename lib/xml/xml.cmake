korvex_library(korvex_xml
    SOURCES
        xml_nodes.cpp
        xml_type_info.cpp
        xml_serializer.cpp
        class_name_list.cpp
        xml_text.cpp
    LINKS korvex_rtl Qt6::Core Qt6::Xml)
