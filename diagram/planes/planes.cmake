#Binned graphs : the data of one plane(a value or a minimum and a maximum per
#bin), the plane with its style and painters, and the set of planes that
#share one bin layout on a diagram axis.
korvex_library(korvex_diagram_planes SOURCES plane_data.cpp plane.cpp multi_graph.cpp LINKS
                   korvex_diagram_diagrams korvex_diagram_styles korvex_matrix
                       korvex_diagram_controls korvex_canvas Qt6::Widgets)
