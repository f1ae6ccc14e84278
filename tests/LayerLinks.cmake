# Each library of the data layer links whole (every object in it, used by a test or not)
# against only the libraries below it: a call that points up, even from a file no test uses,
# leaves an undefined reference and fails its test LayerLinks_*. The libraries below each are
# named here, apart from what its CMakeLists.txt links, so that a wrong link there is caught.
set(_below_platform_posix "")
set(_below_ruv_strings "")
set(_below_ruv_drawformat "")
set(_below_ruv_printplan "")
set(_below_ruv_cadlink platform_posix)
set(_below_ruv_core platform_posix ruv_strings)
set(_below_ruv_model ruv_core ${_below_ruv_core})
set(_below_ruv_analysis ruv_model ${_below_ruv_model})
set(_below_ruv_rcdesign ruv_analysis ${_below_ruv_analysis})
set(_below_ruv_input ruv_rcdesign ${_below_ruv_rcdesign})
set(_below_ruv_drawing ruv_rcdesign ruv_drawformat ${_below_ruv_rcdesign})
set(_below_ruv_report ruv_rcdesign ${_below_ruv_rcdesign})
set(_below_ruv_entry ruv_input ruv_drawing ruv_report ruv_drawformat ruv_rcdesign
    ${_below_ruv_rcdesign})
set(_below_ruv_pagerules ruv_input ${_below_ruv_input})

set(_link_flags "$<JOIN:$<TARGET_PROPERTY:ruv_flags,INTERFACE_LINK_OPTIONS>, >")
foreach(_lib platform_posix ruv_strings ruv_drawformat ruv_printplan ruv_cadlink ruv_core ruv_model
        ruv_analysis ruv_rcdesign ruv_input ruv_drawing ruv_report ruv_entry ruv_pagerules)
    set(_files "")
    foreach(_below IN LISTS _below_${_lib})
        list(APPEND _files $<TARGET_FILE:${_below}>)
    endforeach()
    add_test(NAME LayerLinks_${_lib}
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/LayerLinks.sh ${CMAKE_CXX_COMPILER} "${_link_flags}"
            $<TARGET_FILE:${_lib}> ${_files})
endforeach()
set(_files "")
foreach(_below IN LISTS _below_ruv_model)
    list(APPEND _files $<TARGET_FILE:${_below}>)
endforeach()
add_test(NAME LayerLinks_PlantedCallFails
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/LayerLinksPlanted.sh ${CMAKE_CXX_COMPILER}
        "${_link_flags}" $<TARGET_FILE:ruv_model> $<TARGET_FILE:ruv_analysis> ${_files})

# The Qt layer links whole against the posix layer, the Qt modules it uses and the X server's
# library, and against nothing of the data layer.
if(TARGET platform_qt)
    find_package(Qt6 COMPONENTS Widgets PrintSupport REQUIRED)
    set(_files $<TARGET_FILE:platform_posix>)
    foreach(_module Widgets PrintSupport Gui Core)
        list(APPEND _files $<TARGET_FILE:Qt6::${_module}>)
    endforeach()
    if(TARGET ruv_xcb)
        list(APPEND _files ${RUV_XCB_LIBRARY})
    endif()
    add_test(NAME LayerLinks_platform_qt
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/LayerLinks.sh ${CMAKE_CXX_COMPILER} "${_link_flags}"
            $<TARGET_FILE:platform_qt> ${_files})
endif()
