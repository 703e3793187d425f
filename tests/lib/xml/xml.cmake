korvex_test(test_xml_serializer
    SOURCES xml_nodes_test.cpp xml_serializer_test.cpp
    LINKS korvex_xml
    LABELS lib)

korvex_test(test_xml_documents
    SOURCES xml_documents_test.cpp
    LINKS korvex_xml
    LABELS lib)
