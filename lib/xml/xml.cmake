korvex_library(korvex_xml
    SOURCES
        xml_nodes.cpp
        xml_type_info.cpp
        xml_serializer.cpp
        class_name_list.cpp
        xml_text.cpp
        xml_engine.cpp
        xml_bin_wrap.cpp
        xml_stream.cpp
        xml_doc_props.cpp
        xml_file_doc_prop.cpp
    LINKS korvex_files korvex_version korvex_messages korvex_shell korvex_rtl korvex_xmltext
          Qt6::Core Qt6::Xml)
