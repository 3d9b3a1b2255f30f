# The SDK's start-up runs over the whole phone's side and the framework's services.
target_link_libraries(bench_${name} PRIVATE wendlow_app)
